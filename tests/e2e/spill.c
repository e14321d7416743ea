// More values live at once than there are registers: 24 locals read
// from input, all used after a loop and after calls, so some must live
// in spill slots and come back intact.
long mix(long a, long b) {
  return a * 3 + b;
}

int main() {
  long v0;
  long v1;
  long v2;
  long v3;
  long v4;
  long v5;
  long v6;
  long v7;
  long v8;
  long v9;
  long v10;
  long v11;
  long v12;
  long v13;
  long v14;
  long v15;
  long v16;
  long v17;
  long v18;
  long v19;
  long v20;
  long v21;
  long v22;
  long v23;
  long i;
  long s;
  ReadLong(v0);
  v1 = v0 + 1;
  v2 = v0 * 2;
  v3 = v1 * v2;
  v4 = v3 - v0;
  v5 = v4 + 7;
  v6 = v5 * 3;
  v7 = v6 - v1;
  v8 = v7 + v2;
  v9 = v8 * 2;
  v10 = v9 - 5;
  v11 = v10 + v3;
  v12 = v11 - v4;
  v13 = v12 * 3;
  v14 = v13 + 11;
  v15 = v14 - v6;
  v16 = v15 + v7;
  v17 = v16 * 2;
  v18 = v17 - v8;
  v19 = v18 + v9;
  v20 = v19 - 13;
  v21 = v20 + v10;
  v22 = v21 * 2;
  v23 = v22 - v11;
  s = 0;
  for (i = 0; i < 3; i++) {
    s = s + mix(i, v23);
  }
  WriteLong(s);
  WriteLine();
  WriteLong(v0);
  WriteLong(v1);
  WriteLong(v2);
  WriteLong(v3);
  WriteLong(v4);
  WriteLong(v5);
  WriteLong(v6);
  WriteLong(v7);
  WriteLong(v8);
  WriteLong(v9);
  WriteLong(v10);
  WriteLong(v11);
  WriteLine();
  WriteLong(v12);
  WriteLong(v13);
  WriteLong(v14);
  WriteLong(v15);
  WriteLong(v16);
  WriteLong(v17);
  WriteLong(v18);
  WriteLong(v19);
  WriteLong(v20);
  WriteLong(v21);
  WriteLong(v22);
  WriteLong(v23);
  WriteLine();
  // All of them updated in a loop, so they are live around it.
  for (i = 0; i < 4; i++) {
    v0 = v0 + v23;
    v1 = v1 + v0;
    v2 = v2 + v1;
    v3 = v3 + v2;
    v4 = v4 + v3;
    v5 = v5 + v4;
    v6 = v6 + v5;
    v7 = v7 + v6;
    v8 = v8 + v7;
    v9 = v9 + v8;
    v10 = v10 + v9;
    v11 = v11 + v10;
    v12 = v12 + v11;
    v13 = v13 + v12;
    v14 = v14 + v13;
    v15 = v15 + v14;
    v16 = v16 + v15;
    v17 = v17 + v16;
    v18 = v18 + v17;
    v19 = v19 + v18;
    v20 = v20 + v19;
    v21 = v21 + v20;
    v22 = v22 + v21;
    v23 = v23 + v22 + mix(v0, v1);
  }
  WriteLong(v0 + v1 + v2 + v3 + v4 + v5 + v6 + v7 + v8 + v9 + v10 + v11);
  WriteLong(v12 + v13 + v14 + v15 + v16 + v17 + v18 + v19 + v20 + v21 + v22 + v23);
  WriteLong(v0 - v1 + v2 - v3 + v4 - v5 + v6 - v7 + v8 - v9 + v10 - v11 + v12 -
            v13 + v14 - v15 + v16 - v17 + v18 - v19 + v20 - v21 + v22 - v23);
  WriteLine();
  return 0;
}
