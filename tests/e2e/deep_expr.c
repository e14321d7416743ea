// Expressions whose evaluation keeps many temporaries live at once
// (right-nested operands), so some temporaries must be spilled.
long g1 = 3;
long g2 = 5;

long f(long v) {
  return v + 1;
}

int main() {
  long a;
  long b;
  long c;
  long d;
  long r;
  ReadLong(a);
  ReadLong(b);
  // Both are derived from input, so the expressions over a, b, c and d cannot be folded to
  // constants.
  c = a + b;
  d = a - b;
  r = a * b + (c * d + (a * c + (b * d + (a * d + (b * c + (a * a + (b * b +
      (c * c + (d * d + (a * 2 + (b * 3 + (c * 4 + (d * 5 + (a * 6 + (b * 7 +
      (c * 8 + (d * 9 + (a * 10 + (b * 11 + c * 12)))))))))))))))))));
  WriteLong(r);
  // Subtraction is not associative, so the nesting fixes alternating signs: five rounds of a - b +
  // c - d, which comes to 5 * (a + b). Inputs 2 and 1 give 15.
  r = a - (b - (c - (d - (a - (b - (c - (d - (a - (b - (c - (d - (a - (b -
      (c - (d - (a - (b - (c - d))))))))))))))))));
  WriteLong(r);
  r = (a + 1) * ((b + 2) * ((c + 3) * ((d + 4) * ((a + 5) * ((b + 6) *
      ((c + 7) * ((d + 8) * ((a + 9) * ((b + 10) * ((c + 11) * ((d + 12) *
      ((a + 13) * ((b + 14) * ((c + 15) * ((d + 16) * (a + 17))))))))))))))));
  WriteLong(r);
  // Independent of the input: starting from 3 * 5 = 15, each level out computes 3 * (5 + inner),
  // so 60, then 195, ending at 1328595.
  r = g1 * (g2 + (g1 * (g2 + (g1 * (g2 + (g1 * (g2 + (g1 * (g2 + (g1 * (g2 +
      (g1 * (g2 + (g1 * (g2 + (g1 * (g2 + (g1 * (g2 + (g1 * g2))))))))))))))))))));
  WriteLong(r);
  // The call sits at the innermost level, so any outer operand loaded before it must survive the
  // call.
  r = a * (b + (c * (d + (a * (b + (c * (d + (a * (b + (c * (d + (a * (b +
      (c * (d + (a * (b + (c * (d + f(a))))))))))))))))))));
  WriteLong(r);
  WriteLine();
  return 0;
}
