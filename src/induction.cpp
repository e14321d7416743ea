// Strength reduction of induction variables (-O3): a value that grows by
// the same amount in every iteration of a loop, such as an element address
// base + i * 4 or a row offset i * 280, becomes a variable of its own: a
// new phi at the loop head, its first value made before the loop and the
// step added where the counter is stepped.  The instructions that computed
// it from the counter are deleted when nothing else needs them.  The
// loop's test stays as it is.  Values that differ from one made so only by
// a constant (the neighbours of an element: a[i - 1][j], a[i + 1][j],
// a[i][j + 1]; the same element in both arms of an if) take that variable
// plus the constant, which loads and stores fold into their displacement,
// instead of a variable of their own.
//
// Requires: loop-invariant code motion done (the terms added to the
// counter are found invariant only once they stand before the loop), SSA
// form, the parser's loop shapes; reads the instructions LICM left in
// each loop from its lists (licm.h) when it made them.  Adds phis (two
// cells: the entry value, then the back edge's, as the parser makes
// them), versions of the counter's variable, moves and arithmetic;
// deletes instructions nothing uses any longer.  Keeps the users index
// and the loop forest.
//
// Exactness: the new value is counter * scale + terms, all of it modulo
// 2^32; a product, a left shift and additions are all exact in that ring,
// so the stepped variable equals the old computation in every iteration,
// overflow or not.  The same holds for the sharing: a shared value is
// counter * scale plus a sum of invariant atoms times constants plus a
// constant, all exact modulo 2^32, so two values with the same counter,
// scale and atoms differ by the difference of their constants, wrapped.
#include "induction.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "arena.h"
#include "ir_generator.h"
#include "licm.h"
#include "live_uses.h"
#include "loops.h"
#include "scanner.h"

namespace {

// Loops seldom have more candidates worth a register of their own.
const int kMaxPerLoop = 4;
const int kAhead = 8;  // list entries asked for ahead of the one read

bool IsConst(Node n) { return n && n->mode == CSGConst; }
// A constant or a field's offset, which adds like one.
bool IsOffset(Node n) { return n && (n->mode == CSGConst || n->mode == CSGFld); }

int Wrap(long long v) { return static_cast<int>(static_cast<unsigned>(v)); }

// A counter: the version of a head phi whose back-edge value is one
// move of counter + step, with an invariant step.
struct Counter {
    Node version;  // the phi's version
    Node init;     // the entry value (cell 0)
    Node step;     // constant or invariant value added each iteration
    int sign;      // -1 when the step is subtracted (constants only)
    Node move;     // the move making the back-edge version
};

// An affine value of a counter: counter * scale + terms + constant, each
// term an invariant value times a constant.
struct Form {
    const Counter *counter = nullptr;
    int scale = 0;
    std::vector<std::pair<Node, int>> terms;  // invariant values and their multipliers
    int constant = 0;
    Node iv_operand = nullptr;  // the operand this form extends, if any
    // Instructions the back end spends on it in every iteration: the
    // product, each added term, and each variable's address too: the
    // access adds r14 (and the high half of a far offset) to the index,
    // where a stepped address needs none of that.
    int cost = 0;
    int base_terms = 0;
    int Cost() const { return cost + base_terms; }
    bool Worth() const { return Cost() >= 2; }
};

// A form's terms and constant as constant multiples of invariant atoms,
// looking through additions, subtractions and products and shifts by
// constants.  The address of a variable is an atom by its pointer node,
// so that two copies of it in different blocks are one atom.
using Atoms = std::vector<std::pair<std::pair<Node, Node>, int>>;

struct Linear {
    // The coefficient of each atom: while adding, one entry per term met;
    // after Finish, sorted by atom, each atom once, none with 0.
    Atoms atoms;
    int constant = 0;

    void Add(Node t, int k, int depth) {
        if (IsOffset(t)) {
            constant = Wrap(constant + (long long)k * t->val);
            return;
        }
        if (t && t->mode == CSGInstr && !t->deleted && depth < 6) {
            Node a = t->x, b = t->y;
            switch (t->op) {
            case zukAdd:
                Add(a, k, depth + 1);
                Add(b, k, depth + 1);
                return;
            case zukSub:
                Add(a, k, depth + 1);
                Add(b, Wrap(-(long long)k), depth + 1);
                return;
            case zukMul:
                if (IsConst(a)) std::swap(a, b);
                if (!IsConst(b)) break;
                Add(a, Wrap((long long)k * b->val), depth + 1);
                return;
            case zukLshift:
                if (!IsConst(b) || b->val < 0 || b->val > 31) break;
                Add(a, Wrap((long long)k * (1LL << b->val)), depth + 1);
                return;
            case zukAdda:
                if (a && a->mode == CSGPtr) {
                    Atom({a, b}, k);
                    return;
                }
                break;
            default:
                break;
            }
        }
        Atom({t, nullptr}, k);
    }

    void Atom(std::pair<Node, Node> atom, int k) { atoms.push_back({atom, k}); }

    // Sums are taken modulo 2^32, so the order of the terms does not matter.
    void Finish() {
        std::sort(atoms.begin(), atoms.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        std::size_t kept = 0;
        for (std::size_t k = 0; k < atoms.size();) {
            auto atom = atoms[k].first;
            int c = 0;
            for (; k < atoms.size() && atoms[k].first == atom; k++)
                c = Wrap((long long)c + atoms[k].second);
            if (c != 0) atoms[kept++] = {atom, c};
        }
        atoms.resize(kept);
    }
};

// What makes values shareable: the counter, the scale and the atoms.
using ShareKey = std::tuple<const void *, int, Atoms>;

// The variable made for a value, and the constant that it adds to the
// value's counter * scale and atoms.
struct Shared {
    Node value;
    int constant;
};

// The use counts the pass judges by: those of the program as the pass
// found it.  A count is read from the users index when first asked for,
// or just before the pass changes or deletes an operand of the node's
// users (Freeze), so that what the pass changes later does not move it.
// What the pass makes counts 0 (Made) and is nobody's user here.  Only
// the candidates' counts are asked for, so no walk counts the whole
// program.
class UseCounts {
  public:
    int operator[](Node n) {
        Freeze(n);
        return n->used;
    }
    void Freeze(Node n) {
        if (!n || n->mode != CSGInstr || n->mark == frozen_ || n->mark == made_) return;
        n->used = zukCountUses(n, made_);
        n->mark = frozen_;
    }
    // Before i's operands change or i is deleted.
    void FreezeOperands(Node i) {
        Freeze(i->x);
        Freeze(i->y);
    }
    Node Made(Node n) {
        n->mark = made_;
        n->used = 0;
        return n;
    }

  private:
    unsigned frozen_ = NewNodeMark(), made_ = NewNodeMark();
};

// The nodes a loop's reading looks up, each by its entry here: ind, which
// no pass sets before the register allocator numbers the values, holds the
// entry's index while the loop is read, and gets its old value back after.
// Each entry tells the counter a version is, or the form an instruction has.
class Tags {
  public:
    struct Entry {
        Node node;
        int old_ind;
        int counter;  // index in the counters, or -1
        int form;     // index in the forms, or -1
    };

    Entry *Of(Node n) {
        if (!n || n->ind < 0 || static_cast<std::size_t>(n->ind) >= entries_.size())
            return nullptr;
        Entry &e = entries_[n->ind];
        return e.node == n ? &e : nullptr;
    }
    Entry &Add(Node n) {
        if (Entry *e = Of(n)) return *e;
        entries_.push_back({n, n->ind, -1, -1});
        n->ind = static_cast<int>(entries_.size()) - 1;
        return entries_.back();
    }
    void Clear() {
        for (const Entry &e : entries_) e.node->ind = e.old_ind;
        entries_.clear();
    }

  private:
    std::vector<Entry> entries_;
};

// One for all loops, so that its vectors keep their memory.
class Reducer {
  public:
    Reducer(const LoopForest &f, const LoopInstructions *kept, UseCounts &uses,
            std::vector<std::pair<Node, Node>> &replaced, std::vector<Node> &orphans)
        : f_(f), kept_(kept), walk_(f.loops.size(), 0), uses_(uses), replaced_(replaced),
          orphans_(orphans) {}

    void Run(const Loop &l) {
        l_ = &l;
        index_ = static_cast<int>(&l - f_.loops.data());
        ReadOwnBlocks();
        FindCounters();
        if (!counters_.empty() && ReduceForms()) {
            // What the variables start from went to the end of the
            // preheader: the loop whose block that is reads its blocks.
            int around = f_.Innermost(l_->preheader);
            if (around >= 0) walk_[around] = 1;
        }
        tags_.Clear();
        counters_.clear();
        null_counter_ = nullptr;
        forms_.clear();
        copies_.clear();
    }

  private:
    // The live instructions of the loop's own blocks that can be counters'
    // steps or affine values (zukReadByInduction), in order, and the
    // versions their moves make from an addition or subtraction (sorted,
    // with its operands): a counter's back-edge version is one of these, so
    // the head's phis that are no counters are told without reading their
    // versions.  From LICM's lists when there are, unless a loop inside
    // this one made instructions in its blocks.
    void ReadOwnBlocks() {
        own_.clear();
        backs_.clear();
        if (kept_ && !walk_[index_]) {
            auto [from, to] = kept_->of_loop[index_];
            // LICM read these long ago: asked for a few entries early, the
            // records arrive while those before them are read.  The loops
            // come in LICM's order, so the next loop's entries follow.
            const std::vector<Node> &list = kept_->list;
            for (int k = from; k < to; k++) {
                if (k + kAhead < static_cast<int>(list.size())) __builtin_prefetch(list[k + kAhead]);
                Own(list[k]);
            }
#ifdef RADUR_CHECK_IR
            std::vector<Node> listed = std::move(own_);
            own_.clear();
            backs_.clear();
            WalkOwnBlocks();
            if (listed != own_) zukError("loop instructions listed before a change of the loop");
#endif
        } else {
            WalkOwnBlocks();
        }
        std::sort(backs_.begin(), backs_.end(),
                  [](const Back &a, const Back &b) { return a.version < b.version; });
    }

    void Own(Node i) {
        if (i->deleted || !zukReadByInduction(i->op)) return;
        own_.push_back(i);
        if (i->op != zukMove || !i->y) return;
        // A counter's step: the addition or subtraction right before
        // the move, most often, so its record is at hand.
        Node a = i->x;
        if (a && a->mode == CSGInstr && !a->deleted && (a->op == zukAdd || a->op == zukSub))
            backs_.push_back({i->y, a->x, a->y});
    }

    void WalkOwnBlocks() {
        for (Block b = l_->head; b; b = b->link) {
            // The blocks of loops inside this one are theirs.
            const Loop *inner = b == l_->head ? nullptr : f_.HeadedBy(b);
            if (inner) {
                b = inner->latch;
                continue;
            }
            if (Innermost(b))
                for (Node i = b->first; i; i = i->next) Own(i);
            if (b == l_->latch) break;
        }
    }

    // Whether any variable was made.
    bool ReduceForms() {
        for (Node i : own_) {
            Form form;
            if (!FormOf(i, &form)) continue;
            forms_.push_back({i, std::move(form), 0});
            tags_.Add(i).form = static_cast<int>(forms_.size()) - 1;
            Node o = forms_.back().form.iv_operand;
            if (o && o->mode == CSGInstr)
                if (Tags::Entry *e = tags_.Of(o); e && e->form >= 0) forms_[e->form].absorbed++;
        }
        // The values worth a look, their groups of shareable ones, and
        // what each group costs an iteration as it is.  A group is found
        // by sorting the candidates by key.
        cands_.clear();
        for (std::size_t k = 0; k < forms_.size(); k++) {
            const Form &form = forms_[k].form;
            if (form.Cost() < 1 || uses_[forms_[k].i] <= forms_[k].absorbed) continue;
            Linear sum;
            sum.constant = form.constant;
            for (auto &[t, m] : form.terms) sum.Add(t, m, 0);
            sum.Finish();
            cands_.push_back({k, sum.constant, 0,
                              ShareKey{form.counter, form.scale, std::move(sum.atoms)}});
        }
        by_key_.clear();
        for (std::size_t c = 0; c < cands_.size(); c++) by_key_.push_back(c);
        std::sort(by_key_.begin(), by_key_.end(),
                  [this](std::size_t a, std::size_t b) { return cands_[a].key < cands_[b].key; });
        groups_.clear();
        for (std::size_t n = 0; n < by_key_.size(); n++) {
            Candidate &cand = cands_[by_key_[n]];
            if (n == 0 || !(cands_[by_key_[n - 1]].key == cand.key)) groups_.push_back({});
            cand.group = static_cast<int>(groups_.size()) - 1;
            Group &g = groups_.back();
            g.members++;
            g.cost += forms_[cand.form].form.Cost();
        }
        int made = 0;
        for (const Candidate &cand : cands_) {
            Node i = forms_[cand.form].i;
            const Form &form = forms_[cand.form].form;
            Group &g = groups_[cand.group];
            if (g.made) {
                Share(i, g.shared, cand.constant);
                continue;
            }
            // A group saves its cost less the one addition of its
            // variable; a value alone saves one instruction when its
            // access takes the step as well.
            bool at_access = g.members == 1 && IsConst(form.counter->step) && StepAtAccess(i);
            if ((g.cost < 2 && !at_access) || made == kMaxPerLoop) continue;
            Shared made_for = Reduce(i, form, at_access);
            made_for.constant = Wrap((long long)made_for.constant + cand.constant);
            g.shared = made_for;
            g.made = true;
            made++;
        }
        return made > 0;
    }

    bool Innermost(Block b) const { return f_.Innermost(b) == index_; }

    bool Invariant(Node o) const { return zukLoopInvariant(f_, *l_, o); }

    void FindCounters() {
        for (Node phi = l_->head->first; phi && phi->op == zukPhi; phi = phi->next) {
            if (phi->deleted || !phi->y || !phi->y->next) continue;
            Node back = phi->y->next->x;
            if (!MayStep(back, phi->x)) continue;
            Node move = back->current;
            if (!move || move->mode != CSGInstr || move->op != zukMove ||
                move->deleted || move->y != back || !Innermost(move->block))
                continue;
            Node a = move->x;
            if (!a || a->mode != CSGInstr || a->deleted) continue;
            Counter c{phi->x, phi->y->x, nullptr, 1, move};
            if (a->op == zukAdd && a->x == phi->x && Invariant(a->y))
                c.step = a->y;
            else if (a->op == zukAdd && a->y == phi->x && Invariant(a->x))
                c.step = a->x;
            else if (a->op == zukSub && a->x == phi->x && IsConst(a->y)) {
                c.step = a->y;
                c.sign = -1;
            }
            if (!c.step || zukIsBaseAddress(c.step)) continue;
            counters_.push_back(c);
        }
        for (std::size_t k = 0; k < counters_.size(); k++) {
            if (counters_[k].version) tags_.Add(counters_[k].version).counter = static_cast<int>(k);
            else null_counter_ = &counters_[k];
        }
    }

    // Whether a move of the loop's own blocks makes `back` from an
    // addition or subtraction with an operand `v`: what a counter's back
    // edge needs, told from the list, not from the version's record.
    bool MayStep(Node back, Node v) const {
        auto at = std::lower_bound(backs_.begin(), backs_.end(), back,
                                   [](const Back &b, Node n) { return b.version < n; });
        for (; at != backs_.end() && at->version == back; ++at)
            if (at->x == v || at->y == v) return true;
        return false;
    }

    // The counter whose version o is, or null.
    const Counter *CounterOf(Node o) {
        if (!o) return null_counter_;
        Tags::Entry *e = tags_.Of(o);
        return e && e->counter >= 0 ? &counters_[e->counter] : nullptr;
    }
    // The form found for o in this loop, or null.
    const Form *FormFound(Node o) {
        Tags::Entry *e = tags_.Of(o);
        return e && e->form >= 0 ? &forms_[e->form].form : nullptr;
    }

    // The form of i, when it is an affine value of a counter.
    bool FormOf(Node i, Form *out) {
        auto counter_form = [&](Node o, Form *f) {
            if (const Counter *c = CounterOf(o)) {
                f->counter = c;
                f->scale = 1;
                return true;
            }
            const Form *k = FormFound(o);
            if (!k) return false;
            *f = *k;
            f->iv_operand = o;
            return true;
        };
        Form f;
        switch (i->op) {
        case zukMul:
        case zukLshift: {
            Node var = i->x, k = i->y;
            if (i->op == zukMul && IsConst(var)) std::swap(var, k);
            if (!IsConst(k) || !counter_form(var, &f) || f.base_terms) return false;
            int scale = k->val;
            if (i->op == zukLshift) {
                if (k->val < 0 || k->val > 31) return false;
                scale = Wrap(1LL << k->val);
            }
            f.scale = Wrap((long long)f.scale * scale);
            f.constant = Wrap((long long)f.constant * scale);
            for (auto &term : f.terms) term.second = Wrap((long long)term.second * scale);
            f.cost++;
            if (f.iv_operand == nullptr) f.iv_operand = var;
            break;
        }
        case zukAdd:
        case zukSub: {
            Node a = i->x, b = i->y;
            if (!counter_form(a, &f)) {
                if (i->op == zukSub || !counter_form(b, &f)) return false;
                std::swap(a, b);
            }
            if (b == f.counter->version || FormFound(b)) return false;
            if (IsOffset(b)) {
                f.constant = Wrap((long long)f.constant +
                                  (i->op == zukSub ? -(long long)b->val : b->val));
            } else if (Invariant(b)) {
                // (w - x) * 4: the product takes -x along.
                if (i->op == zukSub && zukIsBaseAddress(b)) return false;
                f.terms.push_back({b, i->op == zukSub ? -1 : 1});
                if (zukIsBaseAddress(b)) f.base_terms++;
                else f.cost++;
            } else {
                return false;
            }
            if (f.iv_operand == nullptr) f.iv_operand = a;
            break;
        }
        default:
            return false;
        }
        *out = std::move(f);
        return true;
    }

    // i becomes the variable made for an equal form, plus the difference
    // of the constants.
    void Share(Node i, const Shared &with, int constant) {
        int diff = Wrap((long long)constant - with.constant);
        uses_.FreezeOperands(i);
        if (diff == 0) {
            i->deleted = 1;
            replaced_.push_back({i, with.value});
            return;
        }
        for (Node o : {i->x, i->y})
            if (o && o->mode == CSGInstr) orphans_.push_back(o);
        i->op = zukAdd;
        i->x = with.value;
        i->y = CSGMakeConstNode(&globscope, CSGlongType, diff);
        i->xtype = with.value->mode;
        i->ytype = CSGConst;
    }

    Node Pre(int op, Node x, Node y) {
        return uses_.Made(add_instruction(l_->preheader, BeforeLastBranch, op, x, y, 1));
    }

    // A new version of the counter's variable.
    Node NewVersion(Node var) {
        Node v = AddVersion(var);
        v->master = var;
        return v;
    }

    // The entry value, looking through a move of a constant.
    Node EntryValue(Node init) {
        if (init && init->master && init->current &&
            init->current->mode == CSGInstr && init->current->op == zukMove &&
            IsConst(init->current->x))
            return init->current->x;
        return init;
    }

    // Whether b runs in every iteration: it dominates the latch.
    bool EveryIteration(Block b) const {
        for (Block d = l_->latch; d; d = d->rdom) {
            if (d == b) return true;
            if (d == l_->head) return false;
        }
        return false;
    }

    // Whether i's only use is the load or store right after it, in a
    // block that runs in every iteration: then the variable is stepped
    // there, just before the access (the back end's update forms, lwzu
    // and stwu, do both in one instruction).
    bool StepAtAccess(Node i) {
        if (uses_[i] != 1 || !EveryIteration(i->block)) return false;
        Node m = i->next;
        while (m && m->deleted) m = m->next;
        return m && ((m->op == zukLoad && m->x == i) ||
                     (m->op == zukStore && m->y == i && m->x != i));
    }

    // Makes the variable for i, stepped at i's access when at_access;
    // returns it with its constant less i's.
    Shared Reduce(Node i, const Form &form, bool at_access) {
        const Counter &c = *form.counter;
        // First value: init * scale + terms + constant, before the loop.
        Node init = EntryValue(c.init);
        Node acc;
        if (IsConst(init)) {
            acc = CSGMakeConstNode(&globscope, CSGlongType,
                                   Wrap((long long)init->val * form.scale +
                                        form.constant));
        } else {
            acc = form.scale == 1
                      ? init
                      : Pre(zukMul, init,
                               CSGMakeConstNode(&globscope, CSGlongType, form.scale));
            if (form.constant)
                acc = Pre(zukAdd, acc,
                             CSGMakeConstNode(&globscope, CSGlongType, form.constant));
        }
        for (auto &[t, k] : form.terms) {
            made_.clear();
            Node term = zukBeforeLoop(f_, *l_, t, copies_, &made_);
            for (Node m : made_) uses_.Made(m);
            if (k == -1) {
                acc = Pre(zukSub, acc, term);
                continue;
            }
            if (k != 1) term = Pre(zukMul, term, CSGMakeConstNode(&globscope, CSGlongType, k));
            acc = IsConst(acc) && acc->val == 0 ? term
                                                : Pre(zukAdd, acc, term);
        }
        // The step: step * scale, signed as the counter's.
        Node step;
        if (IsConst(c.step)) {
            step = CSGMakeConstNode(&globscope, CSGlongType,
                                    Wrap((long long)c.sign * c.step->val * form.scale));
        } else {
            step = form.scale == 1
                       ? c.step
                       : Pre(zukMul, c.step,
                                CSGMakeConstNode(&globscope, CSGlongType, form.scale));
        }
        // Stepped at the access, the variable starts a step early.
        if (at_access) {
            acc = IsConst(acc) ? CSGMakeConstNode(&globscope, CSGlongType,
                                                  Wrap((long long)acc->val - step->val))
                               : Pre(zukAdd, acc, CSGMakeConstNode(&globscope, CSGlongType,
                                                                   Wrap(-(long long)step->val)));
        }
        Node var = c.version->master;
        Node entry = NewVersion(var);
        Node m0 = Pre(zukMove, acc, entry);
        entry->current = m0;

        Node phi_version = NewVersion(var);
        phi_version->mode = CSGVar;
        Node back = NewVersion(var);
        Node cell0 = ArenaNew<NodeDesc>("Improbably, we are out of memory");
        Node cell1 = ArenaNew<NodeDesc>("Improbably, we are out of memory");
        cell0->mode = CSGPhi;
        cell0->x = entry;
        cell0->next = cell1;
        cell1->x = back;
        Node phi = uses_.Made(add_instruction(l_->head, Before, zukPhi, phi_version, cell0, 1));
        phi->xtype = phi->ytype = CSGPhi;
        phi_version->current = phi;

        if (at_access) {
            // i itself becomes the step; the latch hands it back.
            uses_.FreezeOperands(i);
            for (Node o : {i->x, i->y})
                if (o && o->mode == CSGInstr) orphans_.push_back(o);
            i->op = zukAdd;
            i->x = phi_version;
            i->y = step;
            i->xtype = phi_version->mode;
            i->ytype = CSGConst;
            back->current = uses_.Made(
                InsertInstruction(l_->latch, BeforeLastBranch, zukMove, i, back));
            return Shared{phi_version, -step->val};
        }
        Node add = uses_.Made(zukInstructionAfter(c.move, zukAdd, phi_version, step));
        Node m1 = uses_.Made(zukInstructionAfter(add, zukMove, add, back));
        back->current = m1;

        uses_.FreezeOperands(i);
        i->deleted = 1;
        replaced_.push_back({i, phi_version});
        return Shared{phi_version, 0};
    }

    struct FormOfInstr {
        Node i;
        Form form;
        int absorbed;  // forms found that extend this one
    };
    struct Candidate {
        std::size_t form;  // in forms_
        int constant;      // of its sum
        int group;
        ShareKey key;
    };
    struct Group {
        int members = 0, cost = 0;
        bool made = false;  // its variable made: shared
        Shared shared{};
    };

    const LoopForest &f_;
    const LoopInstructions *kept_;  // LICM's lists, or null
    std::vector<char> walk_;        // by loop: read its blocks, not the list
    const Loop *l_ = nullptr;
    int index_ = 0;  // l_'s in f_.loops
    UseCounts &uses_;
    std::vector<std::pair<Node, Node>> &replaced_;
    std::vector<Node> &orphans_;  // operands shared values no longer use
    // A version a move of the own blocks makes from an addition or
    // subtraction, and that one's operands.
    struct Back {
        Node version, x, y;
    };
    std::vector<Node> own_;
    std::vector<Back> backs_;
    std::vector<Counter> counters_;
    const Counter *null_counter_ = nullptr;  // a counter whose version is null
    std::vector<FormOfInstr> forms_;
    std::vector<Candidate> cands_;
    std::vector<std::size_t> by_key_;
    std::vector<Group> groups_;
    Tags tags_;
    std::unordered_map<Node, Node> copies_;
    std::vector<Node> made_;  // copies zukBeforeLoop made
};

bool Pure(int op) { return (op >= zukNeg && op <= zukXor) || op == zukLoad; }

// Deletes the arithmetic and loads that the replaced instructions and the
// shared ones (their former operands: orphans) alone used, and what those
// alone used.  The counts come from the users index, each taken before
// the first deletion of one of its users.
void DeleteUnused(const std::vector<std::pair<Node, Node>> &replaced,
                  std::vector<Node> work) {
    unsigned counted = NewNodeMark();
    auto uses = [counted](Node n) -> int & {
        if (n->mark != counted) {
            n->mark = counted;
            n->used = zukCountUses(n);
        }
        return n->used;
    };
    for (auto &r : replaced) {
        for (Node o : {r.first->x, r.first->y})
            if (o && o->mode == CSGInstr) work.push_back(o);
    }
    while (!work.empty()) {
        Node n = work.back();
        work.pop_back();
        if (n->deleted || !Pure(n->op) || uses(n) != 0) continue;
        for (Node o : {n->x, n->y})
            if (o && o->mode == CSGInstr) uses(o);
        n->deleted = 1;
        for (Node o : {n->x, n->y})
            if (o && o->mode == CSGInstr && --uses(o) == 0) work.push_back(o);
    }
}

}  // namespace

void zukReduceInductionVariables() {
    zukPrint(zukProgress, "OPTIMIZING: Stepping induction variables...\n");
    const LoopForest &f = zukLoopForest();
    UseCounts uses;
    std::vector<std::pair<Node, Node>> replaced;
    std::vector<Node> orphans;
    Reducer reducer(f, zukTakeLoopInstructions(), uses, replaced, orphans);
    for (size_t k = 0; k < f.loops.size(); k++) {
        zukFetchLoopsAhead(f, k);
        if (f.loops[k].preheader) reducer.Run(f.loops[k]);
    }
    // The users of the replaced values take the variables, found through
    // the users index.  The slots keep their type bytes.
    for (auto &r : replaced) zukRedirectUses(r.first, r.second, 0);
    DeleteUnused(replaced, std::move(orphans));
}
