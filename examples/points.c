/* A struct array: the corners of a polygon, its perimeter in city-block
   distance, its bounding box and twice its area by the shoelace formula. */

struct point {
  int x;
  int y;
} corner[5];
int corners = 5;

int magnitude(int v) {
  if (v < 0) {
    return -v;
  }
  return v;
}

void set(long i, long x, long y) {
  corner[i].x = x;
  corner[i].y = y;
}

int main() {
  int i, next, perimeter, area, minx, maxx, miny, maxy;
  set(0, 0, 0);
  set(1, 6, 0);
  set(2, 8, 5);
  set(3, 3, 9);
  set(4, -2, 4);

  perimeter = 0;
  area = 0;
  minx = corner[0].x;
  maxx = minx;
  miny = corner[0].y;
  maxy = miny;
  for (i = 0; i < corners; i++) {
    next = (i + 1) % corners;
    perimeter = perimeter + magnitude(corner[next].x - corner[i].x)
                + magnitude(corner[next].y - corner[i].y);
    area = area + corner[i].x * corner[next].y - corner[next].x * corner[i].y;
    if (corner[i].x < minx) {
      minx = corner[i].x;
    }
    if (corner[i].x > maxx) {
      maxx = corner[i].x;
    }
    if (corner[i].y < miny) {
      miny = corner[i].y;
    }
    if (corner[i].y > maxy) {
      maxy = corner[i].y;
    }
  }
  WriteLong(perimeter);
  WriteLine();
  WriteLong(minx);
  WriteLong(miny);
  WriteLong(maxx);
  WriteLong(maxy);
  WriteLine();
  WriteLong(area);
  WriteLine();
  return 0;
}
