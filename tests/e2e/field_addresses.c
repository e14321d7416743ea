// Fields of array elements read and written in several blocks, which -O3
// addresses from the element at each access: ifs that update the field
// they tested, nested structs, char and int fields at odd offsets, local
// arrays of records, an element whose index changes between the accesses,
// swaps of whole records through a local one, and field addresses used
// by calls and in loops.
struct pt {
  long x;
  long y;
} origin;

struct body {
  char tag;
  struct pt pos;
  struct pt vel;
  int hits;
  char alive;
} spare;

struct body bs[16];
long trace;

long note(long v) {
  trace = trace * 7 + v;
  return v;
}

void setup() {
  long i;
  for (i = 0; i < 16; i++) {
    bs[i].tag = i * 37;
    bs[i].pos.x = i * 113 % 50 - 25;
    bs[i].pos.y = i * 71 % 40 - 20;
    bs[i].vel.x = i % 5 - 2;
    bs[i].vel.y = 3 - i % 7;
    bs[i].hits = 0;
    bs[i].alive = 1;
  }
}

void move() {
  long i;
  for (i = 0; i < 16; i++) {
    if (bs[i].alive == 1) {
      bs[i].pos.x = bs[i].pos.x + bs[i].vel.x;
      if (bs[i].pos.x < -30) {
        bs[i].pos.x = -60 - bs[i].pos.x;
        bs[i].vel.x = -bs[i].vel.x;
        bs[i].hits = bs[i].hits + 1;
      } else {
        if (bs[i].pos.x > 30) {
          bs[i].pos.x = 60 - bs[i].pos.x;
          bs[i].vel.x = -bs[i].vel.x;
          bs[i].hits = bs[i].hits + 1;
        }
      }
      bs[i].pos.y = bs[i].pos.y + bs[i].vel.y;
      if (bs[i].pos.y < -25) {
        bs[i].pos.y = -50 - bs[i].pos.y;
        bs[i].vel.y = -bs[i].vel.y;
        bs[i].hits = bs[i].hits + note(i);
      }
      if (bs[i].hits > 6) {
        bs[i].alive = 0;
        bs[i].tag = bs[i].tag + 1;
      }
    }
  }
}

// the index changes between the accesses of one field
long shifted() {
  long i;
  long s;
  s = 0;
  i = 3;
  if (bs[i].pos.x > 0) {
    s = bs[i].pos.x;
  }
  i = i + 1;
  if (bs[i].pos.x > 0) {
    s = s * 100 + bs[i].pos.x;
  }
  bs[i].pos.x = bs[i - 1].pos.x;
  return s + bs[4].pos.x;
}

// records in the frame, swapped through a local record
long locals(long n) {
  struct pt ps[8];
  struct pt t;
  long i;
  long j;
  long s;
  for (i = 0; i < 8; i++) {
    ps[i].x = (i * 5 + n) % 8;
    ps[i].y = i;
  }
  for (i = 0; i < 8; i++) {
    for (j = i + 1; j < 8; j++) {
      if (ps[j].x < ps[i].x) {
        t.x = ps[i].x;
        t.y = ps[i].y;
        ps[i].x = ps[j].x;
        ps[i].y = ps[j].y;
        ps[j].x = t.x;
        ps[j].y = t.y;
      }
    }
  }
  s = 0;
  for (i = 0; i < 8; i++) {
    s = s * 10 + ps[i].y;
  }
  return s;
}

int main() {
  long r;
  long i;
  setup();
  for (r = 0; r < 40; r++) {
    move();
  }
  for (i = 0; i < 16; i++) {
    WriteLong(bs[i].tag);
    WriteLong(bs[i].pos.x);
    WriteLong(bs[i].pos.y);
    WriteLong(bs[i].vel.x * 10 + bs[i].vel.y);
    WriteLong(bs[i].hits);
    WriteLong(bs[i].alive);
    WriteLine();
  }
  WriteLong(trace);
  WriteLong(shifted());
  WriteLong(locals(3));
  WriteLong(locals(6));
  WriteLine();
  return 0;
}
