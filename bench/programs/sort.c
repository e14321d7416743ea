// Sorting a global array: quicksort (recursive), heap sort and insertion
// sort of the same pseudo-random data, each checked and summed.
const long N = 3000;
long data[3000];
long work[3000];
long seed;

long next() {
  seed = seed * 1103515245 + 12345;
  return (seed >> 8) % 100000;
}

void fill() {
  long i;
  for (i = 0; i < N; i++) {
    data[i] = next();
  }
}

// The sorts overwrite work, so this must run before each one to give it the same unsorted input.
void copy() {
  long i;
  for (i = 0; i < N; i++) {
    work[i] = data[i];
  }
}

void quicksort(long lo, long hi) {
  long i;
  long j;
  long p;
  long t;
  if (lo >= hi) {
    return;
  }
  // The pivot is kept by value because the swaps below may move its element.
  p = work[lo + (hi - lo) / 2];
  i = lo;
  j = hi;
  while (i <= j) {
    while (work[i] < p) {
      i++;
    }
    while (work[j] > p) {
      j--;
    }
    if (i <= j) {
      t = work[i];
      work[i] = work[j];
      work[j] = t;
      // Stepping past the swapped pair is what ends the loop when both elements equal p.
      i++;
      j--;
    }
  }
  quicksort(lo, j);
  quicksort(i, hi);
}

// Expects the subtrees below start to be heaps already; end is the last valid index, not a count.
void sift(long start, long end) {
  long root;
  long child;
  long t;
  root = start;
  while (root * 2 + 1 <= end) {
    child = root * 2 + 1;
    if (child + 1 <= end) {
      if (work[child] < work[child + 1]) {
        child = child + 1;
      }
    }
    if (work[root] < work[child]) {
      t = work[root];
      work[root] = work[child];
      work[child] = t;
      root = child;
    } else {
      return;
    }
  }
}

void heapsort(long n) {
  long start;
  long end;
  long t;
  // The last node with a child: for n = 3000 it is 1499, whose left child is 2999.
  start = (n - 2) / 2;
  while (start >= 0) {
    sift(start, n - 1);
    start--;
  }
  end = n - 1;
  while (end > 0) {
    t = work[end];
    work[end] = work[0];
    work[0] = t;
    // Shrinks the heap first, so that sift() leaves the maximum just placed alone.
    end--;
    sift(0, end);
  }
}

void insertion(long n) {
  long i;
  long j;
  long v;
  long moving;
  for (i = 1; i < n; i++) {
    v = work[i];
    j = i - 1;
    moving = 1;
    while (moving == 1) {
      // Tested apart from the comparison below, so that work[-1] is not read.
      if (j < 0) {
        moving = 0;
      } else {
        if (work[j] > v) {
          work[j + 1] = work[j];
          j--;
        } else {
          moving = 0;
        }
      }
    }
    // The gap is one above j; when v is the smallest so far, j is -1 and v goes to work[0].
    work[j + 1] = v;
  }
}

// 1 when work[] is in order; with a weighted sum for the output
long check() {
  long i;
  long s;
  s = 0;
  for (i = 0; i < N; i++) {
    if (i > 0) {
      if (work[i - 1] > work[i]) {
        return -1;
      }
    }
    s = s + work[i] * (i % 7 + 1);
  }
  return s;
}

int main() {
  seed = 42;
  fill();
  copy();
  quicksort(0, N - 1);
  WriteLong(check());
  copy();
  heapsort(N);
  WriteLong(check());
  copy();
  // Only the first 600 elements get sorted, so check(), which scans all N, does not apply here.
  insertion(600);
  WriteLong(work[0]);
  WriteLong(work[599]);
  WriteLine();
  return 0;
}
