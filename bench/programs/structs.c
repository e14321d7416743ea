// Arrays of structs: particles moving in a box and bouncing off its walls,
// then an inventory of records ranked by value (fields of every width).
struct vec {
  long x;
  long y;
} wind;

struct particle {
  struct vec pos;
  struct vec vel;
  long hits;
  char alive;
} probe;

struct item {
  char kind;
  int count;
  long price;
  long score;
} spare;

// NP and NI repeat the literal sizes of ps and items below; change them together.
const long NP = 64;
const long NI = 200;
const long SIZE = 10000;
struct particle ps[64];
struct item items[200];

void setup() {
  long i;
  for (i = 0; i < NP; i++) {
    ps[i].pos.x = (i * 977) % SIZE;
    ps[i].pos.y = (i * 331) % SIZE;
    // Speeds run from -100 to 104 here and from -90 to 84 along y, far below SIZE, so one
    // reflection per axis is enough in a step.
    ps[i].vel.x = i % 13 * 17 - 100;
    ps[i].vel.y = i % 7 * 29 - 90;
    ps[i].hits = 0;
    ps[i].alive = 1;
  }
}

void step() {
  long i;
  for (i = 0; i < NP; i++) {
    if (ps[i].alive == 1) {
      ps[i].pos.x = ps[i].pos.x + ps[i].vel.x;
      ps[i].pos.y = ps[i].pos.y + ps[i].vel.y;
      if (ps[i].pos.x < 0) {
        ps[i].pos.x = -ps[i].pos.x;
        ps[i].vel.x = -ps[i].vel.x;
        ps[i].hits = ps[i].hits + 1;
      }
      if (ps[i].pos.x >= SIZE) {
        // Mirrors about the edge between 9999 and 10000, so 10000 becomes 9999 and 10050 becomes
        // 9949, back in range.
        ps[i].pos.x = 2 * SIZE - ps[i].pos.x - 1;
        ps[i].vel.x = -ps[i].vel.x;
        ps[i].hits = ps[i].hits + 1;
      }
      if (ps[i].pos.y < 0) {
        ps[i].pos.y = -ps[i].pos.y;
        ps[i].vel.y = -ps[i].vel.y;
        ps[i].hits = ps[i].hits + 1;
      }
      if (ps[i].pos.y >= SIZE) {
        ps[i].pos.y = 2 * SIZE - ps[i].pos.y - 1;
        ps[i].vel.y = -ps[i].vel.y;
        ps[i].hits = ps[i].hits + 1;
      }
      // A stopped particle keeps its position and hits, which main() still sums. The 400 steps
      // there cover at most 41600 along an axis, a handful of bounces, so the limit is not
      // reached.
      if (ps[i].hits > 150) {
        ps[i].alive = 0;
      }
    }
  }
}

void stock() {
  long i;
  for (i = 0; i < NI; i++) {
    // Values go up to 250, which read back unchanged only where char is unsigned.
    items[i].kind = i * 37 % 251;
    items[i].count = (i * 7919) % 97;
    items[i].price = (i * 104729) % 1000 + 1;
    items[i].score = 0;
  }
}

// selection sort of the items by count * price, descending
void rank() {
  long i;
  long j;
  long best;
  struct item t;
  for (i = 0; i < NI; i++) {
    // The kind counts too: it separates equal products and can outweigh a product lead of less
    // than 250. All scores must be set before the sort compares them.
    items[i].score = items[i].count * items[i].price + items[i].kind;
  }
  for (i = 0; i < NI - 1; i++) {
    best = i;
    for (j = i + 1; j < NI; j++) {
      // The strict comparison picks the earliest of equal scores.
      if (items[j].score > items[best].score) {
        best = j;
      }
    }
    t.kind = items[i].kind;
    t.count = items[i].count;
    t.price = items[i].price;
    // The score has to travel with its record, since later passes compare it again.
    t.score = items[i].score;
    items[i].kind = items[best].kind;
    items[i].count = items[best].count;
    items[i].price = items[best].price;
    items[i].score = items[best].score;
    items[best].kind = t.kind;
    items[best].count = t.count;
    items[best].price = t.price;
    items[best].score = t.score;
  }
}

int main() {
  long s;
  long i;
  long sum;
  long alive;
  setup();
  for (s = 0; s < 400; s++) {
    step();
  }
  sum = 0;
  alive = 0;
  for (i = 0; i < NP; i++) {
    sum = sum + ps[i].pos.x * 3 + ps[i].pos.y + ps[i].hits;
    alive = alive + ps[i].alive;
  }
  WriteLong(sum);
  WriteLong(alive);
  WriteLong(ps[5].pos.x);
  WriteLong(ps[63].hits);
  WriteLine();
  stock();
  // Needs stock() first, as the scores come from the counts, prices and kinds it sets.
  rank();
  sum = 0;
  for (i = 0; i < 10; i++) {
    sum = sum * 7 + items[i].score;
  }
  WriteLong(sum);
  WriteLong(items[0].score);
  // After the descending sort this is the record with the lowest score.
  WriteLong(items[199].kind);
  WriteLine();
  return 0;
}
