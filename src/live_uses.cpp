// The live users of a node, from the users index: its entries may be
// stale or repeated, so each is checked against the user's operands, and
// a user that left its block (a fake store, a parameter of an inlined
// call) no longer counts.
#include "live_uses.h"

#include <algorithm>

#include "enums.h"

namespace {

bool Linked(Node u) { return u->prev || (u->block && u->block->first == u); }

// How many of u's operand slots hold n.
int SlotsHolding(Node u, Node n) {
    int k = 0;
    if (u->op == zukPhi) {
        for (Node c = u->y; c; c = c->next) k += c->x == n;
        return k;
    }
    return (u->x == n) + (u->y == n);
}

// n's users in its blocks, each once; deleted ones too when asked.
void Users(Node n, bool deleted_too, std::vector<Node> &out) {
    size_t from = out.size();
    zukListUsers(n, out);
    std::sort(out.begin() + from, out.end());
    auto end = std::unique(out.begin() + from, out.end());
    out.erase(std::remove_if(out.begin() + from, end,
                             [n, deleted_too](Node u) {
                                 return (u->deleted && !deleted_too) || !Linked(u) ||
                                        !SlotsHolding(u, n);
                             }),
              out.end());
}

}  // namespace

void zukLiveUsers(Node n, std::vector<Node> &out) { Users(n, false, out); }

int zukCountUses(Node n, unsigned skip) {
    static std::vector<Node> users;
    users.clear();
    zukLiveUsers(n, users);
    int count = 0;
    for (Node u : users)
        if (!skip || u->mark != skip) count += SlotsHolding(u, n);
    return count;
}

void zukRedirectUses(Node from, Node to, int flags) {
    static std::vector<Node> users;
    users.clear();
    Users(from, flags & kDeletedToo, users);
    bool retype = flags & kRetype;
    for (Node u : users) {
        if (u->op == zukPhi) {
            for (Node c = u->y; c; c = c->next)
                if (c->x == from) {
                    c->x = to;
                    if (retype) c->xtype = to->mode;
                }
        } else {
            if (u->x == from) {
                u->x = to;
                if (retype) u->xtype = to->mode;
            }
            if (u->y == from) {
                u->y = to;
                if (retype) u->ytype = to->mode;
            }
        }
        if (to && to->mode == CSGInstr) zukNoteUses(u);
    }
}
