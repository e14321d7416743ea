// Loops driven by flags, where a block loads a constant and the next test
// reads it: the tests that the constant decides and the ones it must not
// (a flag changed by a call, by a parameter, in both arms, or compared
// with < and >=; loops that never run; a flag the loop never clears;
// equality tests whose outcome decides a later test; constants ahead of
// loops that run on the count register).
long calls;
long seen[40];

long bump(long x) {
  calls = calls + 1;
  return x + 1;
}

// the longest run of equal neighbours around each position
long runs(long n) {
  long i;
  long r;
  long s;
  long going;
  s = 0;
  for (i = 0; i < n; i++) {
    r = 1;
    going = 1;
    while (going == 1) {
      if (i - r < 0) {
        going = 0;
      } else {
        if (seen[i - r] == seen[i]) {
          r++;
        } else {
          going = 0;
        }
      }
    }
    s = s * 3 + r;
  }
  return s;
}

// the flag set in both arms, tested with < against a negative constant
long signs(long n) {
  long state;
  long i;
  long c;
  c = 0;
  state = -1;
  for (i = 0; i < n; i++) {
    if (i % 3 == 0) {
      state = -5;
    } else {
      state = 7;
    }
    if (state < -2) {
      c = c + i;
    } else {
      c = c - 1;
    }
  }
  return c * 100 + state;
}

// the flag goes through a call before its test: its value survives only
// in a register the call keeps
long through_call(long n) {
  long going;
  long k;
  long t;
  k = 0;
  going = 1;
  t = 0;
  while (going != 0) {
    t = bump(t);
    k++;
    if (k >= n) {
      going = 0;
      t = bump(t);
    }
  }
  return t * 1000 + k;
}

// the flag comes from a call or a parameter: nothing is known
long unknown(long first, long n) {
  long going;
  long k;
  k = 0;
  going = first;
  while (going == 1) {
    k++;
    going = bump(k) - k;
    if (k >= n) {
      going = 0;
    }
  }
  return k;
}

// a loop whose first test is decided: zero trips, and a test >= that
// holds for INT_MIN only as a signed comparison
long never(long n) {
  long going;
  long k;
  long m;
  k = 0;
  going = 0;
  while (going == 1) {
    k++;
  }
  m = -2147483647 - 1;
  while (m >= 0) {
    k = k + 100;
    m = n;
  }
  going = 2;
  while (going > 1) {
    k = k + 10;
    if (k > n) {
      going = 1;
    }
  }
  return k;
}

// an equality test proves the value on its way in; the test after it
// reads the same register
long proved(long x) {
  long y;
  y = 0;
  if (x == 5) {
    y = 1;
    if (x == 5) {
      y = y + 10;
    }
    if (x != 5) {
      y = y + 100;
    }
  } else {
    if (x == 5) {
      y = 1000;
    }
  }
  while (x == 3) {
    y = y + 7;
    if (y > 30) {
      x = 4;
    }
  }
  return y;
}

// three flags, one of them never cleared inside the inner loop
long nested(long n) {
  long outer;
  long inner;
  long keep;
  long i;
  long j;
  long s;
  s = 0;
  i = 0;
  outer = 1;
  keep = 1;
  while (outer == 1) {
    j = 0;
    inner = 1;
    while (inner == 1) {
      if (keep == 1) {
        s = s + j;
      }
      j++;
      if (j == i) {
        inner = 0;
      }
      if (j > n) {
        inner = 0;
      }
    }
    i++;
    if (i > n) {
      outer = 0;
    }
  }
  return s;
}

// a constant loaded right before a loop that runs on the count register:
// the count is no test to decide, whatever its operands hold
long counted(long n) {
  long i;
  long s;
  long a;
  s = 0;
  a = 3;
  if (n > 100) {
    a = 7;
  }
  for (i = a; i < 10; i++) {
    s = s * 2 + i;
  }
  a = 12;
  for (i = a; i < n; i++) {
    s = s + 1;
  }
  return s;
}

int main() {
  long i;
  for (i = 0; i < 40; i++) {
    seen[i] = i * 7 % 5 / 2;
  }
  WriteLong(runs(40));
  WriteLong(runs(0));
  WriteLine();
  WriteLong(signs(10));
  WriteLong(signs(0));
  WriteLine();
  WriteLong(through_call(4));
  WriteLong(through_call(0));
  WriteLong(calls);
  WriteLine();
  WriteLong(unknown(1, 5));
  WriteLong(unknown(0, 5));
  WriteLong(unknown(1, 0));
  WriteLine();
  WriteLong(never(35));
  WriteLong(never(-1));
  WriteLine();
  WriteLong(proved(5));
  WriteLong(proved(4));
  WriteLong(proved(3));
  WriteLine();
  WriteLong(nested(6));
  WriteLong(nested(0));
  WriteLine();
  WriteLong(counted(5));
  WriteLong(counted(200));
  WriteLine();
  return 0;
}
