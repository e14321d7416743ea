// Inlining of small leaf procedures.
//
// A callee qualifies when its whole body is one block: a few arithmetic
// instructions, loads and stores of globals, one `return value` and the
// final ret; no branch, no call, no frame variable, every formal a scalar
// and the result a full word.  Such a body cannot recurse.  Each call to it
// becomes a copy of those instructions, at the call's place in its block,
// with the arguments in place of the formals; the call's users get the
// copy of the returned value.  Loads and stores keep their order against
// everything else in the caller, so a callee that changes a global a later
// load reads behaves as the call did.
//
// Requires: CSE done and the fake stores gone (the copies are not merged
// with the caller's code), phi functions still in place, no numbering yet.
// Keeps: SSA form and the block graph; the calling block simply falls
// through to the block that followed the call.
// Breaks: the users index (rebuilt on the next replacement).
#include "inline.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "arena.h"
#include "block.h"
#include "node.h"
#include "opcodes.h"

namespace {

// Bodies longer than this stay calls: the point is to save the call's own
// instructions (argument moves, bl, blr, the result move), not to grow.
constexpr int kMaxBody = 8;

struct Leaf {
    std::vector<Node> formals;  // in heading order
    std::vector<Node> body;     // live instructions before the return
    Node result;                // the returned value (an instruction of body, a formal's version, a constant or global)
};

// The index of the formal that o is a version of, or -1.
int FormalIndex(const Leaf &leaf, Node o) {
    Node m = o->master ? o->master : o;
    for (size_t k = 0; k < leaf.formals.size(); k++)
        if (leaf.formals[k] == m) return static_cast<int>(k);
    return -1;
}

// An operand a copy can take over unchanged or through the maps: an
// earlier body instruction, a formal, a constant, a global, a field offset
// or a variable's pointer node.
bool OperandFits(const Leaf &leaf, Node o, const std::vector<Node> &earlier) {
    if (!o) return true;
    if (o->mode == CSGInstr) {
        for (Node e : earlier)
            if (e == o) return true;
        return false;
    }
    // Addresses are formed from a variable's pointer node and GP or FP:
    // only GP's, since the callee's frame is gone.
    if (o->mode == CSGConst || o->mode == CSGPtr || o->mode == CSGFld) return true;
    if (o->mode == CSGReg) return o == GP;
    if (FormalIndex(leaf, o) >= 0) return true;
    return o->mode == CSGVar && o->lev == 0 && !o->symbol->parameter;
}

bool AllowedOp(int op) {
    return OpIsArith(op) || op == zukNeg || op == zukNot || op == zukBoolnot ||
           op == zukLoad || op == zukStore;
}

// Fills *leaf when the procedure entered at b qualifies.
bool ReadLeaf(Block b, Leaf *leaf) {
    Node proc = b->vars;
    if (!proc || b->entry || b->fail || b->branch) return false;
    if (b->link && b->link->kind != blockProc) return false;  // more blocks
    if (!proc->symbol->result_type || proc->symbol->result_type->size != 4 ||
        (proc->symbol->result_type->form != CSGInt && proc->symbol->result_type->form != CSGLong))
        return false;
    for (Node p = proc->symbol->dsc; p && p->symbol->parameter && p->block == b; p = p->next) {
        if (!p->type || p->type->size > 4 || p->type->form == CSGArray ||
            p->type->form == CSGStruct)
            return false;
        leaf->formals.push_back(p);
    }
    Node i = b->first;
    for (; i && i->op != zukEarlyRet; i = i->next) {
        if (i->deleted) continue;
        if (!AllowedOp(i->op) || (int)leaf->body.size() >= kMaxBody) return false;
        if (OpOperands(i->op) >= 1 && !OperandFits(*leaf, i->x, leaf->body)) return false;
        if (OpOperands(i->op) >= 2 && !OperandFits(*leaf, i->y, leaf->body)) return false;
        // Stores only through an address the body computed: a global's.
        if (i->op == zukStore && (!i->y || i->y->mode != CSGInstr)) return false;
        leaf->body.push_back(i);
    }
    if (!i || !i->x || !OperandFits(*leaf, i->x, leaf->body)) return false;
    leaf->result = i->x;
    Node rest = i->next;
    while (rest && rest->deleted) rest = rest->next;
    return rest && rest->op == zukRet && !rest->next;
}

// The caller's node for callee operand o.
Node Mapped(const Leaf &leaf, Node o, const std::unordered_map<Node, Node> &copies,
            const std::vector<Node> &args) {
    if (!o) return nullptr;
    if (o->mode == CSGInstr) return copies.at(o);
    int k = FormalIndex(leaf, o);
    return k >= 0 ? args[k] : o;
}

// Replaces the call `call` (the last instruction of its block, after its
// run of parameters) by a copy of leaf's body.
void InlineCall(Node call, const Leaf &leaf) {
    std::vector<Node> params;
    for (Node p = call->prev; p && p->op == zukParam; p = p->prev)
        if (!p->deleted) params.insert(params.begin(), p);
    if (params.size() != leaf.formals.size()) return;
    std::vector<Node> args;
    for (Node p : params) {
        // An aggregate argument is passed by its address: not a value here.
        if (!p->x || (p->x->mode == CSGVar && p->x->master == p->x && p->x->type &&
                      (p->x->type->form == CSGArray || p->x->type->form == CSGStruct)))
            return;
        args.push_back(p->x);
    }
    Block b = call->block;
    for (Node p : params) {
        UnlinkInstruction(p);
        p->deleted = 1;
    }
    UnlinkInstruction(call);
    call->deleted = 1;
    std::unordered_map<Node, Node> copies;
    for (Node i : leaf.body) {
        Node n = ArenaNew<NodeDesc>("Improbably, we are out of memory");
        *n = *i;
        n->next = n->prev = nullptr;
        n->x = Mapped(leaf, i->x, copies, args);
        n->y = Mapped(leaf, i->y, copies, args);
        if (n->x) n->xtype = n->x->mode;
        if (n->y) n->ytype = n->y->mode;
        n->block = b;
        n->lev = call->lev;
        n->src_line = call->src_line;
        n->use = n->xLastUse = n->yLastUse = nullptr;
        n->current = n->op_list = nullptr;
        n->symbol = nullptr;
        n->last_user = n->last_operand = nullptr;
        n->users_head = 0;
        n->mark = 0;
        n->line_number = 0;
        n->reg = -1;
        n->ind = -1;
        LinkInstruction(b, End, n);
        zukNoteUses(n);
        copies[i] = n;
    }
    zukReplaceNode(Mapped(leaf, leaf.result, copies, args), call);
}

}  // namespace

void zukInlineSmallLeaves(Block root) {
    std::unordered_map<Node, Leaf> leaves;  // by the callee's name node
    for (Block b = root; b; b = b->link) {
        if (b->kind != blockProc || !b->vars) continue;
        Leaf leaf;
        if (ReadLeaf(b, &leaf)) leaves[b->vars] = std::move(leaf);
    }
    if (leaves.empty()) return;
    // Calls name the callee through a jump node of the same name.
    std::unordered_map<std::string, const Leaf *> by_name;
    for (auto &[proc, leaf] : leaves) by_name[proc->name] = &leaf;
    zukForgetUses();
    for (Block b = root; b; b = b->link) {
        Node last = b->last;
        if (!last || last->op != zukBsr || last->deleted || !last->x) continue;
        auto found = by_name.find(last->x->name);
        if (found != by_name.end()) InlineCall(last, *found->second);
    }
}
