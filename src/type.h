// Type records.
#pragma once

struct NodeDesc;
typedef NodeDesc *Node;
struct TypeDesc;
typedef TypeDesc *Type;

struct TypeDesc {
    signed char form;  // type form (CSGInt ... CSGVoid)
    Node fields;       // structs: first field (CSGFld nodes in order)
    Type base;         // arrays: element type
    int size;          // size in bytes
    int len;           // arrays: number of elements
};
