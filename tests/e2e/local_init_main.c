// main's initialised local arrays live in its frame and start from their
// initial bytes (the text, its terminating zero, zeros to the declared
// size).  Frames beyond 32 KB: an initialised array behind a large one, so
// its frame offset does not fit a 16-bit displacement, and an initialised
// array of 40000 bytes, copied afresh on every call.
long after_main(long k) {
  long pad[9000];
  char late[] = "late!";
  char huge[40000] = "huge";
  long i;
  long sum;
  pad[8999] = k;
  sum = late[0] + late[4] + huge[3] + huge[39999] + pad[8999];
  for (i = 0; i < 40000; i = i + 4999) {
    sum = sum + huge[i];
  }
  late[0] = 'L';
  huge[3] = 'E';
  huge[39999] = 7;
  huge[4999] = 9;
  return sum * 10 + late[0] - 'L';
}

int main() {
  char greeting[] = "hello, world";
  char counts[6] = "abc";
  long i;
  i = 0;
  while (greeting[i] != 0) {
    WriteLong(greeting[i]);
    i++;
  }
  WriteLine();
  for (i = 0; i < 6; i++) {
    WriteLong(counts[i]);
  }
  WriteLine();
  greeting[0] = 'j';
  counts[5] = 'f';
  WriteLong(greeting[0]);
  WriteLong(counts[5]);
  WriteLong(after_main(1));
  WriteLong(after_main(2));
  WriteLong(greeting[1]);
  WriteLine();
  return counts[2] - 'c' + greeting[12];
}
