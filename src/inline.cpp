// Inlining of small leaf procedures (-O3).
//
// A callee qualifies when it calls nothing, has no loop and no frame
// variable, takes only scalar formals and is small: a few instructions on
// all of its paths together.  Its body is read once, as a decision tree of
// pieces: a piece is a run of instructions that ends in a return or in a
// conditional branch whose two arms are pieces again.  Code after an `if`
// of the callee belongs to every arm that reaches it, so it is read once
// per arm, and a join's phi functions become the values of the arm the
// path came from.  Moves into versions leave nothing to copy: the version
// is the moved value.  Such a body cannot recurse.
//
// Each call to it becomes a copy of the tree at the call's place: the
// calling block takes the first piece; each branch of the tree becomes an
// if-else as the parser lays one out (the branch's block, then-arm,
// else-arm, join, in that layout order) with a phi at the join for the
// result, and the last join falls through to the block that followed the
// call.  An arm with nothing to compute gets no block of its own.  A test
// of two constants picks its arm at once.  Loads and stores keep their
// order against everything else in the caller, so a callee that changes a
// global a later load reads behaves as the call did.
//
// Procedures are taken in layout order, each inlining what it calls
// before it is read itself, so a procedure whose only calls were to
// leaves defined above it becomes a leaf too; a recursive call is never
// one to a leaf.  Calls in the condition of a loop take only straight-
// line bodies: a loop's condition blocks must end in its one test.
//
// Requires: CSE done and the fake stores gone (the copies are not merged
// with the caller's code), the block ends, the dominator tree, phi
// functions still in place, no numbering yet.
// Keeps: SSA form; successors, rdom and the dominator children of every
// block, and the parser's shapes of loops and ifs (a diamond inside a loop
// stays inside the loop's layout range); the jumps of the block ends.
// Keeps the users index up to date: every copy is noted as it is made,
// and a call's result replaces it through zukReplaceNode.
#include "inline.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "arena.h"
#include "block.h"
#include "ir_generator.h"
#include "node.h"
#include "opcodes.h"
#include "scanner.h"

namespace {

// Instructions copied for one call at most, the tree's branches included:
// the point is to save the call's own instructions (argument moves, bl,
// blr, the result move, registers saved around it), not to grow.
constexpr int kMaxBody = 12;
// Returns of the tree at most (its leaves).
constexpr int kMaxPaths = 4;
// Blocks and instructions the reader walks before it gives up.
constexpr int kMaxWalk = 96;

// One instruction of a piece; a phi takes the cell of the arm the path
// came from.
struct Step {
    Node instr;
    int cell;  // phi: its cell on this path; otherwise -1
};

struct Piece {
    std::vector<Step> steps;
    Node test = nullptr;   // the conditional branch ending the piece, if any
    int fall = -1;         // with a test: the piece of the fall-through arm
    int taken = -1;        // and of the branch's target
    Node result = nullptr; // without: the returned value (null: none)
};

struct Leaf {
    Node proc = nullptr;
    std::vector<Node> formals;  // in heading order
    std::vector<Piece> pieces;  // [0] starts at the entry
    bool value = false;         // returns a value
    Node result_var = nullptr;  // master of the phi versions made for it
};

// The index of the formal that o is (or is a version of), or -1.
int FormalIndex(const Leaf &leaf, Node o) {
    Node m = o->master ? o->master : o;
    for (size_t k = 0; k < leaf.formals.size(); k++)
        if (leaf.formals[k] == m) return static_cast<int>(k);
    return -1;
}

bool Copyable(int op) {
    return OpIsArith(op) || op == zukNeg || op == zukNot || op == zukBoolnot ||
           op == zukLoad || op == zukStore || op == zukMove;
}

// Reads a callee's body into its decision tree, checking on every path
// that each operand is something a copy can take over.
class Reader {
  public:
    explicit Reader(Leaf *leaf) : leaf_(leaf) {}

    bool Read(Block entry) { return Walk(entry, Add()); }

  private:
    int Add() {
        leaf_->pieces.emplace_back();
        return static_cast<int>(leaf_->pieces.size()) - 1;
    }

    // An earlier instruction or version of this path, a formal, a
    // constant, a global, a field offset or a variable's pointer node.
    // Addresses are formed from a pointer node and GP or FP: only GP's,
    // since the callee's frame is gone.
    bool Fits(Node o) const {
        if (!o || o->mark == known_) return true;
        if (o->mode == CSGInstr) return false;
        if (FormalIndex(*leaf_, o) >= 0) return true;
        if (o->mode == CSGConst || o->mode == CSGPtr || o->mode == CSGFld) return true;
        if (o->mode == CSGReg) return o == GP;
        return o->mode == CSGVar && o->lev == 0 && !(o->symbol && o->symbol->parameter) &&
               (!o->master || o->master == o);
    }

    // Reads from the start of b into piece p, through the blocks that
    // follow, up to a return or a branch.
    bool Walk(Block b, int p) {
        size_t known_before = known_list_.size();
        for (;;) {
            if (++walked_ > kMaxWalk) return false;
            for (Node i = b->first; i; i = i->next) {
                if (i->deleted) continue;
                if (++walked_ > kMaxWalk) return false;
                int op = i->op;
                if (op == zukPhi) {
                    int arm = Side(b->rdom);
                    if (arm < 0) return false;
                    Node cell = i->y;
                    for (int k = 0; cell && k < arm; k++) cell = cell->next;
                    if (!cell || !Fits(cell->x) || !i->x) return false;
                    Note(i->x);
                    leaf_->pieces[p].steps.push_back({i, arm});
                } else if (op == zukEarlyRet || op == zukRet) {
                    bool ok = Finish(p, op == zukEarlyRet ? i->x : nullptr);
                    Forget(known_before);
                    return ok;
                } else if (OpIsCondBranch(op)) {
                    bool ok = Fork(b, i, p);
                    Forget(known_before);
                    return ok;
                } else if (op == zukBr) {
                    break;  // the successor follows
                } else if (Copyable(op)) {
                    if (OpOperands(op) >= 1 && !Fits(i->x)) return false;
                    if (op == zukMove) {
                        // Into a version of a local or formal of the callee.
                        if (!i->y || !i->y->master || i->y->master == i->y) return false;
                        Note(i->y);
                    } else {
                        if (OpOperands(op) >= 2 && !Fits(i->y)) return false;
                        // Loads and stores only through an address the body
                        // computed: a global's.
                        if ((op == zukStore || op == zukLoad) &&
                            (!(op == zukStore ? i->y : i->x) ||
                             (op == zukStore ? i->y : i->x)->mode != CSGInstr))
                            return false;
                        if (++size_ > kMaxBody) return false;
                        Note(i);
                    }
                    leaf_->pieces[p].steps.push_back({i, -1});
                } else {
                    return false;
                }
            }
            Block next = b->branch ? b->branch : b->fail;
            if (!next || next->kind == blockProc || next->kind == blockWhileHead)
                return false;
            b = next;
        }
    }

    bool Finish(int p, Node value) {
        if (++paths_ > kMaxPaths) return false;
        if (leaf_->value) {
            if (!value || !Fits(value)) return false;
            leaf_->pieces[p].result = value;
        }
        return true;
    }

    // The branch `test` ends b: its fall-through arm is b's fail block, its
    // target b's branch block.
    bool Fork(Block b, Node test, int p) {
        if (!b->fail || !b->branch || b->fail != b->link || test->jump_target != b->branch ||
            !Fits(test->x) || !Fits(test->y) || ++size_ > kMaxBody)
            return false;
        leaf_->pieces[p].test = test;
        int fall = Add();
        leaf_->pieces[p].fall = fall;
        side_.push_back({b, 0});
        if (!Walk(b->fail, fall)) return false;
        int taken = Add();
        leaf_->pieces[p].taken = taken;
        side_.back().second = 1;
        if (!Walk(b->branch, taken)) return false;
        side_.pop_back();
        return true;
    }

    // The arm the path took at the branch ending b, or -1 when b is no
    // branch on the path.
    int Side(Block b) const {
        for (const auto &[branch, arm] : side_)
            if (branch == b) return arm;
        return -1;
    }

    void Note(Node n) {
        if (n->mark == known_) return;
        n->mark = known_;
        known_list_.push_back(n);
    }

    // Leaves what this path defined: the other arm cannot see it.
    void Forget(size_t keep) {
        while (known_list_.size() > keep) {
            known_list_.back()->mark = 0;
            known_list_.pop_back();
        }
    }

    Leaf *leaf_;
    // The branch blocks on the path, outermost first, and the arm taken:
    // no more than the body's size allows.
    std::vector<std::pair<Block, int>> side_;
    // The values defined on the path carry this stamp in mark; a path's
    // values lose it when the path is left.
    unsigned known_ = NewNodeMark();
    std::vector<Node> known_list_;
    int size_ = 0, paths_ = 0, walked_ = 0;
};

bool ResultTypeFits(Type t) {
    if (!t || t->form == CSGVoid) return true;  // no value
    // A char procedure's returns are reduced already.
    return (t->size == 4 && (t->form == CSGInt || t->form == CSGLong)) ||
           (t->size == 1 && t->form == CSGChar);
}

// Fills *leaf when the procedure entered at b qualifies.
bool ReadLeaf(Block b, Leaf *leaf) {
    Node proc = b->vars;
    if (!proc || b->entry || b->prototype || !ResultTypeFits(proc->symbol->result_type))
        return false;
    leaf->proc = proc;
    Type result = proc->symbol->result_type;
    leaf->value = result && result->form != CSGVoid;
    for (Node p = proc->symbol->dsc; p && p->symbol && p->symbol->parameter && p->block == b;
         p = p->next) {
        if (!p->type || p->type->size > 4 || p->type->form == CSGArray ||
            p->type->form == CSGStruct)
            return false;
        leaf->formals.push_back(p);
    }
    return Reader(leaf).Read(b);
}

bool IsConst(Node n) { return n && n->mode == CSGConst; }

// Callee nodes -> the caller's, along one path.
using Map = std::unordered_map<Node, Node>;

// Writes the copies of one call.
class Copier {
  public:
    Copier(const Leaf &leaf, Node call, std::vector<Node> args)
        : leaf_(leaf), call_(call), args_(std::move(args)), tail_(call->block) {}

    // Copies piece p from the end of block b on; new blocks go after the
    // last one made.  Sets *exit to the block the copy leaves from and
    // returns the result.
    Node Emit(int p, Block b, Block *exit, Map map) {
        const Piece &piece = leaf_.pieces[p];
        Steps(piece, b, map);
        if (!piece.test) {
            *exit = b;
            return Value(piece.result, map);
        }
        Node x = Value(piece.test->x, map), y = Value(piece.test->y, map);
        int op = piece.test->op;
        if (IsConst(x) && IsConst(y))
            return Emit(BranchTaken(op, x->val, y->val) ? piece.taken : piece.fall, b, exit, map);
        if (IsConst(x)) {  // the back end wants a constant second
            std::swap(x, y);
            op = MirroredBranch(op);
        }
        int fall = piece.fall, taken = piece.taken;
        if (Empty(fall) && !Empty(taken)) {
            op = NegatedBranch(op);
            std::swap(fall, taken);
        }
        Node test = Copy(piece.test, b, x, y);
        test->op = static_cast<signed char>(op);

        Block then_block = NewBlock(blockThen, b);
        b->fail = then_block;
        Block then_exit;
        Node then_value = Emit(fall, then_block, &then_exit, map);
        Block else_block = nullptr, else_exit = nullptr;
        Node else_value;
        if (Empty(taken)) {
            Steps(leaf_.pieces[taken], nullptr, map);
            else_value = Value(leaf_.pieces[taken].result, map);
        } else {
            else_block = NewBlock(blockElse, b);
            else_value = Emit(taken, else_block, &else_exit, map);
        }
        Block join = NewBlock(blockIfJoin, b);
        b->branch = else_block ? else_block : join;
        test->jump_target = b->branch;
        then_exit->branch = join;
        if (then_exit->link != join)
            InsertInstruction(then_exit, End, zukBr, CSGMakeJumpNode(&globscope, join), nullptr);
        if (else_exit) else_exit->branch = join;  // the next block
        *exit = join;
        if (!leaf_.value || then_value == else_value) return then_value;
        return Phi(join, then_value, else_value);
    }

  private:
    // A piece whose instructions are all moves and phis: nothing to copy.
    bool Empty(int p) const {
        const Piece &piece = leaf_.pieces[p];
        if (piece.test) return false;
        for (const Step &s : piece.steps)
            if (s.instr->op != zukMove && s.instr->op != zukPhi) return false;
        return true;
    }

    Node Value(Node o, const Map &map) const {
        if (!o) return nullptr;
        auto found = map.find(o);
        if (found != map.end()) return found->second;
        int k = FormalIndex(leaf_, o);
        return k >= 0 ? args_[k] : o;
    }

    // The steps of a piece at the end of b (null: only moves and phis).
    void Steps(const Piece &piece, Block b, Map &map) {
        for (const Step &s : piece.steps) {
            Node i = s.instr;
            if (i->op == zukPhi) {
                Node cell = i->y;
                for (int k = 0; k < s.cell; k++) cell = cell->next;
                map[i->x] = Value(cell->x, map);
            } else if (i->op == zukMove) {
                map[i->y] = Value(i->x, map);
            } else {
                Node x = Value(i->x, map), y = Value(i->y, map);
                int folded;
                if (IsConst(x) && IsConst(y) && FoldOp(i->op, x->val, y->val, &folded))
                    map[i] = CSGMakeConstNode(&globscope, CSGlongType, folded);
                else
                    map[i] = Copy(i, b, x, y);
            }
        }
    }

    // A copy of callee instruction i at the end of b, on x and y.
    Node Copy(Node i, Block b, Node x, Node y) {
        Node n = ArenaNew<NodeDesc>("Improbably, we are out of memory");
        *n = *i;
        n->next = n->prev = nullptr;
        n->x = x;
        n->y = y;
        if (n->x) n->xtype = n->x->mode;
        if (n->y) n->ytype = n->y->mode;
        n->block = b;
        n->lev = call_->lev;
        SetSourceLine(n, SourceLine(call_));
        n->current = n->op_list = nullptr;
        n->symbol = nullptr;
        n->last_operand = nullptr;
        n->users_head = 0;
        n->mark = 0;
        n->line_number = 0;
        n->reg = -1;
        n->ind = -1;
        LinkInstruction(b, End, n);
        zukNoteUses(n);
        return n;
    }

    // A block of the copy after the last one made, dominated by rdom.
    Block NewBlock(int kind, Block rdom) {
        Block b = InsertBlock(&tail_, kind, call_->block->level);
        tail_ = b;
        b->rdom = rdom;
        b->next = rdom->dsc;  // children stand in reverse layout order
        rdom->dsc = b;
        return b;
    }

    // The phi at the start of join merging the arms' results.
    Node Phi(Block join, Node then_value, Node else_value) {
        Node cell0 = ArenaNew<NodeDesc>("Improbably, we are out of memory");
        Node cell1 = ArenaNew<NodeDesc>("Improbably, we are out of memory");
        cell0->mode = CSGPhi;
        cell0->x = then_value;
        cell0->xtype = then_value->mode;
        cell0->next = cell1;
        cell1->x = else_value;
        cell1->xtype = else_value->mode;
        Node version = AddVersion(leaf_.result_var);
        version->master = leaf_.result_var;
        version->mode = CSGVar;
        Node phi = InsertInstruction(join, Before, zukPhi, version, cell0);
        phi->xtype = phi->ytype = CSGPhi;
        phi->lev = call_->lev;
        SetSourceLine(phi, SourceLine(call_));
        version->current = phi;
        return version;
    }

    const Leaf &leaf_;
    Node call_;
    std::vector<Node> args_;
    Block tail_;  // the last block of the copy so far, in layout
};

// Replaces the call `call` (the last instruction of its block, after its
// run of parameters) by a copy of leaf's body.  Returns false, changing
// nothing, when the call does not fit.
bool InlineCall(Node call, const Leaf &leaf, bool straight_only) {
    if (straight_only && leaf.pieces.size() > 1) return false;
    std::vector<Node> params;
    for (Node p = call->prev; p && p->op == zukParam; p = p->prev)
        if (!p->deleted) params.insert(params.begin(), p);
    if (params.size() != leaf.formals.size()) return false;
    std::vector<Node> args;
    for (Node p : params) {
        // An aggregate argument is passed by its address: not a value here.
        if (!p->x || (p->x->mode == CSGVar && p->x->master == p->x && p->x->type &&
                      (p->x->type->form == CSGArray || p->x->type->form == CSGStruct)))
            return false;
        args.push_back(p->x);
    }
    Block b = call->block;
    Block after = b->fail;  // the block that followed the call
    for (Node p : params) {
        UnlinkInstruction(p);
        p->deleted = 1;
    }
    UnlinkInstruction(call);
    call->deleted = 1;
    // What the calling block dominated is reached through the copy's exit.
    Block dominated = b->dsc;
    b->dsc = nullptr;
    Block exit;
    Node result = Copier(leaf, call, std::move(args)).Emit(0, b, &exit, Map());
    if (exit != b) {
        exit->fail = exit->branch = after;
        for (Block d = dominated; d; d = d->next) d->rdom = exit;
        exit->dsc = dominated;
    } else {
        b->dsc = dominated;
    }
    if (result) zukReplaceNode(result, call);
    return true;
}

// The blocks of loop conditions: each head and the blocks after the calls
// in its condition, up to the block with the loop's test.  Sorted, for a
// binary search.
std::vector<Block> ConditionBlocks(Block root) {
    std::vector<Block> cond;
    for (Block b = root; b; b = b->link) {
        if (b->kind != blockWhileHead) continue;
        for (Block c = b; c && c->fail == c->branch; c = c->fail) cond.push_back(c);
        cond.push_back(b);
    }
    std::sort(cond.begin(), cond.end());
    return cond;
}

// Whether b may end in a call: the parser ends a block with each call and
// gives it the block after the call as both successors.  The test reads
// the block only, not its last instruction.
bool MayCall(Block b) { return b->fail && b->fail == b->branch; }

// The master variable of the phi versions that carry leaf's result.
Node ResultVariable(Node proc) {
    Node v = ArenaNew<NodeDesc>("Improbably, we are out of memory");
    v->mode = CSGVar;
    v->master = v;
    v->type = proc->symbol->result_type;
    v->reg = v->ind = -1;
    v->name = proc->name;  // the listings show the callee's name
    SymbolOf(v);
    return v;
}

}  // namespace

void zukInlineSmallLeaves(Block root) {
    std::vector<Block> conditions = ConditionBlocks(root);
    // Calls name the callee through a jump node of the same name.  The
    // keys are the procedures' own names, which live as long as the nodes.
    std::unordered_map<std::string_view, Leaf> leaves;
    for (Block entry = root; entry;) {
        Block end = entry->link;
        while (end && end->kind != blockProc) end = end->link;
        for (Block b = entry; b != end; b = b->link) {
            Node last = MayCall(b) ? b->last : nullptr;
#ifdef RADUR_CHECK_IR
            if (!last && b->last && b->last->op == zukBsr && !b->last->deleted)
                zukError("a call ends a block whose successors differ");
#endif
            if (!last || last->op != zukBsr || last->deleted || !last->x) continue;
            auto found = leaves.find(last->x->name);
            if (found != leaves.end())
                InlineCall(last, found->second,
                           std::binary_search(conditions.begin(), conditions.end(), b));
        }
        if (entry->kind == blockProc && entry->vars) {
            Leaf leaf;
            if (ReadLeaf(entry, &leaf)) {
                leaf.result_var = ResultVariable(entry->vars);
                leaves[entry->vars->name] = std::move(leaf);
            }
        }
        entry = end;
    }
}
