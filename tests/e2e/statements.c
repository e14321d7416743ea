// Every statement form: assignment, ++ and --, the empty statement,
// if, if/else, while, for, return with and without a value, calls
// (as statements, as values, of void procedures).
long counter;

void bump() {
  counter = counter + 1;
}

void bump_twice() {
  bump();
  bump();
  return;
}

long twice(long v) {
  return v + v;
}

int main() {
  long x;
  long y;
  long i;
  long s;
  x = 5;
  y = x;
  WriteLong(y);
  x++;
  WriteLong(x);
  x--;
  x--;
  WriteLong(x);
  ;
  ;;
  WriteLine();
  if (x < 10) {
    WriteLong(100);
  }
  if (x > 10) {
    WriteLong(200);
  }
  if (x == 4) {
    WriteLong(300);
  } else {
    WriteLong(400);
  }
  if (x != 4) {
    WriteLong(500);
  } else {
    WriteLong(600);
  }
  WriteLine();
  i = 0;
  s = 0;
  while (i < 10) {
    s = s + i;
    i++;
  }
  WriteLong(i);
  WriteLong(s);
  s = 0;
  for (i = 0; i < 5; i++) {
    s = s + i * i;
  }
  WriteLong(s);
  for (i = 10; i > 0; i = i - 3) {
    WriteLong(i);
  }
  WriteLine();
  i = 0;
  while (i < 0) {
    WriteLong(999);
  }
  for (i = 0; i < 0; i++) {
    WriteLong(998);
  }
  bump();
  bump_twice();
  WriteLong(counter);
  twice(7);
  WriteLong(twice(21));
  y = twice(x) + twice(1);
  WriteLong(y);
  WriteLine();
  return 3;
}
