// Shrinks a failing generated program while its failure stays the same.
//
//   fuzzreduce IN.c OUT.c VERDICT CANDIDATE.c CHECK-COMMAND...
//
// Each candidate is written to CANDIDATE.c and CHECK-COMMAND is run; the
// candidate is kept when the command's first output line equals VERDICT
// (harness.sh check prints "ref:ok O0:ok O2:output" and the like, so a
// candidate that gcc rejects or that fails in another way is dropped).
//
// The program is taken line by line, with the generator's marks:
//   - whole procedures ("//func NAME" on the first line) that nothing calls;
//   - statements: a line, or an if/while/for from its line to its last "}";
//   - an if replaced by its then-part or its else-part;
//   - the value of an assignment replaced by 0, a parenthesised part of an
//     expression by 0 or by one of its operands (see expr_rewrites);
//   - declarations ("//decl NAME") whose name nothing else mentions, with
//     the set-up lines of that name ("//init NAME").
// Lines marked "//keep" (loop counters, recursion guards, final returns) and
// set-up lines are never removed on their own: without them the program
// could loop for ever or read a variable before setting it.  A loop is
// removed whole or not at all, never unwrapped, since its body may index
// with the counter.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string g_verdict;
std::string g_candidate;
std::string g_command;
int g_tests = 0;

std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

bool write_file(const std::string& path, const Lines& lines) {
  FILE* f = fopen(path.c_str(), "w");
  if (!f) return false;
  for (const std::string& l : lines) fprintf(f, "%s\n", l.c_str());
  fclose(f);
  return true;
}

// Does the candidate still fail the same way?
bool still_fails(const Lines& lines) {
  g_tests++;
  if (!write_file(g_candidate, lines)) return false;
  FILE* p = popen(g_command.c_str(), "r");
  if (!p) return false;
  std::string out;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  size_t nl = out.find('\n');
  if (nl != std::string::npos) out.resize(nl);
  return out == g_verdict;
}

// ---------------------------------------------------------------- structure

std::string code_of(const std::string& line) {
  std::string s = line;
  size_t c = s.find("//");
  if (c != std::string::npos) s.resize(c);
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  s = s.substr(b);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string mark_of(const std::string& line) {
  size_t c = line.find("//");
  return c == std::string::npos ? "" : line.substr(c + 2);
}

bool opens(const std::string& line) {
  std::string c = code_of(line);
  return !c.empty() && c.back() == '{';
}

bool closes(const std::string& line) {
  std::string c = code_of(line);
  return !c.empty() && c[0] == '}';
}

bool is_word_char(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool mentions(const std::string& text, const std::string& word) {
  for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
    bool left = p == 0 || !is_word_char(text[p - 1]);
    bool right = p + word.size() >= text.size() || !is_word_char(text[p + word.size()]);
    if (left && right) return true;
  }
  return false;
}

// For each line that opens a block, the line of its "}" (a "} else {" line
// both closes and opens).
std::vector<int> match_braces(const Lines& lines) {
  std::vector<int> match(lines.size(), -1), stack;
  for (int i = 0; i < static_cast<int>(lines.size()); i++) {
    if (closes(lines[i]) && !stack.empty()) {
      match[stack.back()] = i;
      stack.pop_back();
    }
    if (opens(lines[i])) stack.push_back(i);
  }
  return match;
}

// The last line of the statement that starts at line i (an if runs through
// its else-part).
int stmt_end(const Lines& lines, const std::vector<int>& match, int i) {
  int e = i;
  while (opens(lines[e]) && match[e] >= 0) e = match[e];
  return e;
}

struct Unit {
  int b, e;            // lines b..e are replaced
  Lines repl;          // by these
};

Lines apply(const Lines& lines, const std::vector<Unit>& units) {
  std::vector<int> state(lines.size(), 0);  // 0 keep, 1 drop, 2 drop and insert before
  std::vector<const Unit*> at(lines.size(), nullptr);
  for (const Unit& u : units) {
    for (int i = u.b; i <= u.e; i++) state[i] = 1;
    at[u.b] = &u;
  }
  Lines out;
  for (int i = 0; i < static_cast<int>(lines.size()); i++) {
    if (at[i])
      for (const std::string& r : at[i]->repl) out.push_back(r);
    if (state[i] == 0) out.push_back(lines[i]);
  }
  return out;
}

bool is_control(const std::string& code) {
  return code.rfind("if ", 0) == 0 || code.rfind("while ", 0) == 0 || code.rfind("for ", 0) == 0;
}

bool protected_line(const std::string& line) {
  std::string m = mark_of(line);
  return m.rfind("keep", 0) == 0 || m.rfind("init", 0) == 0 || m.rfind("decl", 0) == 0;
}

// Statements (and unused procedures) that could go, in file order.
std::vector<Unit> deletable(const Lines& lines) {
  std::vector<int> match = match_braces(lines);
  std::vector<Unit> units;
  for (int i = 0; i < static_cast<int>(lines.size()); i++) {
    const std::string& l = lines[i];
    std::string code = code_of(l);
    std::string mark = mark_of(l);
    if (mark.rfind("func ", 0) == 0 && match[i] >= 0) {
      std::string name = mark.substr(5);
      bool used = false;
      for (int j = 0; j < static_cast<int>(lines.size()) && !used; j++)
        if ((j < i || j > match[i]) && mentions(code_of(lines[j]), name)) used = true;
      if (!used) units.push_back({i, match[i], {}});
      continue;
    }
    if (code.empty() || protected_line(l) || closes(l)) continue;
    if (opens(l)) {
      if (is_control(code) && match[i] >= 0) units.push_back({i, stmt_end(lines, match, i), {}});
      continue;
    }
    // Only statements inside a procedure: an indented line.
    if (l[0] == ' ') units.push_back({i, i, {}});
  }
  return units;
}

// Rewrites inside one line of code: each parenthesised group (not a call's
// argument list, not a condition's parentheses) by 0, or by 1 where it is a
// divisor; and, where it is neither in a subscript nor part of a divisor or
// shift count, the group (A op B) by A or by B.  Zero keeps every subscript,
// shift count and guarded divisor in range; an operand could break the
// guards, hence the limits.
std::vector<std::string> expr_rewrites(const std::string& code) {
  std::vector<std::string> out;
  struct Group {
    size_t open, close;
    bool zero_only;
    std::string before;
  };
  std::vector<Group> groups;
  std::vector<size_t> stack;
  std::vector<bool> guarded_stack;  // is this group (or one around it) a guard?
  int brackets = 0;
  auto before_text = [&](size_t pos) {
    size_t b = pos >= 3 ? pos - 3 : 0;
    return code.substr(b, pos - b);
  };
  for (size_t i = 0; i < code.size(); i++) {
    char c = code[i];
    if (c == '[') brackets++;
    if (c == ']') brackets--;
    if (c == '(') {
      std::string b = before_text(i);
      bool guard = b.size() >= 2 && (b.substr(b.size() - 2) == "/ " || b.substr(b.size() - 2) == "% " ||
                                     (b.size() >= 3 && (b == "<< " || b == ">> ")));
      bool outer = !guarded_stack.empty() && guarded_stack.back();
      stack.push_back(i);
      guarded_stack.push_back(guard || outer || brackets > 0);
    } else if (c == ')' && !stack.empty()) {
      size_t o = stack.back();
      bool zero_only = guarded_stack.back();
      stack.pop_back();
      guarded_stack.pop_back();
      bool call_or_keyword = o > 0 && (isalnum(static_cast<unsigned char>(code[o - 1])) || code[o - 1] == '_' ||
                                       code.compare(o >= 3 ? o - 3 : 0, 3, "if ") == 0);
      if (!call_or_keyword) groups.push_back({o, i, zero_only, before_text(o)});
    }
  }
  // Outermost groups first: they remove the most.
  std::sort(groups.begin(), groups.end(),
            [](const Group& a, const Group& b) { return a.close - a.open > b.close - b.open; });
  for (const Group& g : groups) {
    std::string inner = code.substr(g.open + 1, g.close - g.open - 1);
    bool divisor = g.before.size() >= 2 &&
                   (g.before.substr(g.before.size() - 2) == "/ " || g.before.substr(g.before.size() - 2) == "% ");
    std::string head = code.substr(0, g.open), tail = code.substr(g.close + 1);
    std::string small = divisor ? "1" : "0";
    if (inner != small) out.push_back(head + small + tail);
    if (g.zero_only) continue;
    // The one operator at the top of the group.
    int depth = 0;
    for (size_t i = 0; i < inner.size(); i++) {
      if (inner[i] == '(' || inner[i] == '[') depth++;
      if (inner[i] == ')' || inner[i] == ']') depth--;
      if (depth != 0 || inner[i] != ' ' || i + 1 >= inner.size()) continue;
      size_t j = inner.find(' ', i + 1);
      if (j == std::string::npos) break;
      std::string op = inner.substr(i + 1, j - i - 1);
      if (op == "+" || op == "-" || op == "*" || op == "/" || op == "%" || op == "<<" || op == ">>") {
        out.push_back(head + inner.substr(0, i) + tail);
        out.push_back(head + inner.substr(j + 1) + tail);
        break;
      }
    }
  }
  return out;
}

// Other rewrites, each a group of units applied together: an if replaced
// by one of its parts, an assignment's value by 0, an unused declaration
// removed with its set-up lines.
std::vector<std::vector<Unit>> rewrites(const Lines& lines) {
  std::vector<int> match = match_braces(lines);
  std::vector<std::vector<Unit>> groups;
  int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; i++) {
    const std::string& l = lines[i];
    std::string code = code_of(l);
    if (protected_line(l)) continue;
    if (code.rfind("if ", 0) == 0 && match[i] >= 0) {
      int end = stmt_end(lines, match, i);
      int mid = match[i];
      groups.push_back({{i, end, Lines(lines.begin() + i + 1, lines.begin() + mid)}});
      if (mid != end) groups.push_back({{i, end, Lines(lines.begin() + mid + 1, lines.begin() + end)}});
      continue;
    }
    size_t eq = code.find(" = ");
    std::string indent = l.substr(0, l.find_first_not_of(' '));
    if (!opens(l) && l[0] == ' ' && eq != std::string::npos && code.back() == ';' &&
        code.substr(eq) != " = 0;")
      groups.push_back({{i, i, {indent + code.substr(0, eq) + " = 0;"}}});
    if (l[0] == ' ' && (!opens(l) || code.rfind("if ", 0) == 0))
      for (const std::string& r : expr_rewrites(code)) {
        std::string mark = mark_of(l);
        groups.push_back({{i, i, {indent + r + (mark.empty() ? "" : " //" + mark)}}});
      }
  }
  // Declarations that nothing else mentions.  A local's scope is its
  // procedure; a global's the whole file.
  for (int i = 0; i < n; i++) {
    std::string mark = mark_of(lines[i]);
    if (mark.rfind("decl ", 0) != 0) continue;
    std::vector<std::string> names;
    for (size_t p = 5; p < mark.size();) {
      size_t q = mark.find(' ', p);
      if (q == std::string::npos) q = mark.size();
      if (q > p) names.push_back(mark.substr(p, q - p));
      p = q + 1;
    }
    if (names.empty()) continue;
    int from = 0, to = n - 1;
    if (lines[i][0] == ' ') {
      for (from = i; from > 0 && mark_of(lines[from]).rfind("func ", 0) != 0 &&
                     code_of(lines[from]).rfind("int main(", 0) != 0;
           from--) {
      }
      if (match[from] >= 0) to = match[from];
    }
    std::string init_mark = "init " + names[0];
    bool used = false;
    std::vector<Unit> group{{i, i, {}}};
    for (int j = from; j <= to && !used; j++) {
      if (j == i) continue;
      if (mark_of(lines[j]) == init_mark) {
        group.push_back({j, j, {}});
        continue;
      }
      for (const std::string& name : names)
        if (mentions(code_of(lines[j]), name)) used = true;
    }
    if (!used) groups.push_back(group);
  }
  return groups;
}

// Removes runs of deletable statements, the longest runs first.
bool delete_pass(Lines& lines) {
  bool progress = false;
  for (int k = 32; k >= 1; k /= 2) {
    std::vector<Unit> units = deletable(lines);
    int i = static_cast<int>(units.size()) - 1;
    while (i >= 0) {
      // k units from i backwards that do not overlap.
      std::vector<Unit> chunk;
      int j = i;
      for (; j >= 0 && static_cast<int>(chunk.size()) < k; j--) {
        bool inside = false;
        for (const Unit& c : chunk)
          if (units[j].b >= c.b && units[j].e <= c.e) inside = true;
        bool around = false;
        for (const Unit& c : chunk)
          if (c.b >= units[j].b && c.e <= units[j].e) around = true;
        if (inside) continue;
        if (around) break;
        chunk.push_back(units[j]);
      }
      if (static_cast<int>(chunk.size()) == k || (k == 1 && !chunk.empty())) {
        Lines cand = apply(lines, chunk);
        if (still_fails(cand)) {
          lines = cand;
          progress = true;
          fprintf(stderr, "fuzzreduce: %zu lines (test %d)\n", lines.size(), g_tests);
          units = deletable(lines);
          i = std::min(i, static_cast<int>(units.size()) - 1);
          continue;
        }
      }
      i = j;
    }
  }
  return progress;
}

bool rewrite_pass(Lines& lines) {
  bool progress = false;
  std::vector<std::vector<Unit>> groups = rewrites(lines);
  for (int i = static_cast<int>(groups.size()) - 1; i >= 0; i--) {
    Lines cand = apply(lines, groups[i]);
    if (cand == lines) continue;
    if (still_fails(cand)) {
      lines = cand;
      progress = true;
      fprintf(stderr, "fuzzreduce: %zu lines (test %d)\n", lines.size(), g_tests);
      groups = rewrites(lines);
      i = std::min(i, static_cast<int>(groups.size()));
    }
  }
  return progress;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: fuzzreduce IN.c OUT.c VERDICT CANDIDATE.c CHECK-COMMAND...\n");
    return 2;
  }
  Lines lines;
  {
    FILE* f = fopen(argv[1], "r");
    if (!f) {
      fprintf(stderr, "fuzzreduce: cannot read %s\n", argv[1]);
      return 2;
    }
    std::string cur;
    int c;
    while ((c = fgetc(f)) != EOF) {
      if (c == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else {
        cur += static_cast<char>(c);
      }
    }
    if (!cur.empty()) lines.push_back(cur);
    fclose(f);
  }
  g_verdict = argv[3];
  g_candidate = argv[4];
  for (int i = 5; i < argc; i++) g_command += (i > 5 ? " " : "") + shell_quote(argv[i]);
  g_command += " 2>/dev/null";

  if (!still_fails(lines)) {
    fprintf(stderr, "fuzzreduce: the program does not give the verdict \"%s\"\n", argv[3]);
    write_file(argv[2], lines);
    return 1;
  }
  size_t before = lines.size();
  bool progress = true;
  while (progress) {
    progress = delete_pass(lines);
    progress = rewrite_pass(lines) || progress;
  }
  // Drop the blank lines the removals left.
  Lines tidy;
  for (const std::string& l : lines)
    if (!(l.empty() && !tidy.empty() && tidy.back().empty())) tidy.push_back(l);
  if (still_fails(tidy)) lines = tidy;
  write_file(argv[2], lines);
  fprintf(stderr, "fuzzreduce: %zu lines to %zu in %d tests\n", before, lines.size(), g_tests);
  return 0;
}
