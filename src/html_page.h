// The page that shows every pass: snapshots of the IR after each stage of
// the pipeline, gathered by hooks, written as one self-contained HTML file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Installs the hooks: from now on the pipeline's stages are recorded and
// the back end reports where each instruction's text lands.  Without this
// call nothing is recorded.
void zukPageBegin();

namespace page {

// A piece of a row's text; `value` names the value it shows (-1: none).
struct Segment {
    std::string text;
    int value = -1;
};

// One line of a column.  `value` is the value the row defines (IR) or
// the instruction it comes from (assembly); `src` its source line (0: none).
struct Row {
    enum State { kLive, kDeletedHere, kDeletedBefore, kNew, kHeader };
    int state = kLive;
    int value = -1;
    int src = 0;
    std::vector<Segment> segs;
    std::string Text() const;
};

struct Column {
    std::string title;
    std::vector<Row> rows;
};

struct Procedure {
    std::string name;
    int first_line = 0, last_line = 0;  // source lines shown for it
    std::vector<Column> columns;        // source, the stages, assembly
    std::string cfg_dot, dom_dot;       // empty when too big to draw
    std::string cfg_svg, dom_svg;       // filled when dot ran
};

struct Page {
    std::string title;
    std::vector<std::string> source;  // the source file's lines
    std::vector<Procedure> procs;
    std::string other_asm;            // assembly outside every procedure
    std::string graph_note;           // why graphs are missing, if they are
    std::string unchanged;            // stages that changed nothing, by name
};

// The page from the snapshots taken so far, the source file and the
// assembly file the back end wrote.
Page Build(const char *source_file, const char *asm_file);
// Runs `dot -Tsvg` once over every graph of the page; notes it when dot
// is missing or fails.
void DrawGraphs(Page &page);
// The HTML text of the page.
void Write(FILE *f, const Page &page);
// Text as a JSON string literal safe inside a <script> element: <, > and
// & as \u escapes, bytes that are not UTF-8 as the Latin-1 characters.
std::string JsonString(const std::string &s);

}  // namespace page

// Writes "<name>.html" from the snapshots (after the assembly file).
void zukPageWrite(const char *name, const char *source_file, const char *asm_file);
