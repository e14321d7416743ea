// Returns from inside loops (nested too), from both arms of an if, a
// bare return from a void procedure, and code after a return's if.
long found;

long find(long target) {
  long i;
  for (i = 0; i < 100; i++) {
    if (i * i >= target) {
      return i;
    }
  }
  return -1;
}

long find2(long target) {
  long i;
  long j;
  i = 0;
  while (i < 10) {
    j = 0;
    while (j < 10) {
      if (i * 10 + j == target) {
        return i * 100 + j;
      }
      j++;
    }
    i++;
  }
  return -1;
}

long sign(long v) {
  if (v < 0) {
    return -1;
  } else {
    if (v == 0) {
      return 0;
    } else {
      return 1;
    }
  }
}

void note(long v) {
  if (v > 5) {
    found = found + 100;
    return;
  }
  found = found + 1;
}

long loop_then_return(long n) {
  long s;
  s = 0;
  while (1 == 1) {
    s = s + n;
    n = n - 1;
    if (n == 0) {
      return s;
    }
  }
  return -5;
}

int main() {
  WriteLong(find(50));
  WriteLong(find(0));
  WriteLong(find(100000));
  WriteLong(find2(37));
  WriteLong(find2(100));
  WriteLine();
  WriteLong(sign(-9));
  WriteLong(sign(0));
  WriteLong(sign(9));
  note(3);
  note(10);
  note(4);
  WriteLong(found);
  WriteLong(loop_then_return(4));
  WriteLine();
  return 0;
}
