#pragma once
// What the diagram of a scheme shows, as plain data: the sections as a tree drawn from the
// predecessor lists, the root at the left; after a calculation their flows, sizes and
// velocities, the main line and the colours of the calculation table; the local resistances
// as symbols; and the faults of the lists drawn where they are. A painter only draws this.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "resistances/kind.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {

struct DiagramPoint {
    double x = 0, y = 0;
};

struct DiagramBox {
    double x = 0, y = 0, width = 0, height = 0;

    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
    bool Overlaps(const DiagramBox& o) const {
        return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
    }
    bool Contains(const DiagramBox& o) const {
        return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom();
    }
};

// The symbol of a kind's family; a device's for a code without a kind.
SymbolKind SymbolOf(int code);

struct DiagramSymbol {
    SymbolKind kind = SymbolKind::Device;
    int code = 0;
    DiagramPoint at;     // centre
    bool fault = false;  // a tee whose passage and branch do not meet at its trunk: red
};

struct DiagramLabel {
    std::string text;
    DiagramBox box;      // one text line, drawn left-aligned
    bool alert = false;  // a velocity outside the limits
};

enum class FaultKind { MissingPredecessor, Loop, DuplicateNumber, NamedTwice, TeeApart };

struct DiagramItem {
    // A section, or a mark drawn where a list names what cannot be drawn there.
    enum class Kind { Section, Missing, LoopBack, NamedAgain };
    Kind kind = Kind::Section;
    long shemRow = -1;        // the Shem record of a section
    std::int32_t number = 0;  // the section number, or the number the list names
    int column = 0, row = 0;
    long parent = -1;  // item index; -1 for a root
    DiagramBox box;    // the item's labels, duct and symbols stay inside
    DiagramPoint ductStart, ductEnd;
    // The joint from the end of the parent's duct through the gap between their columns to
    // the start of this duct; empty for a root.
    std::vector<DiagramPoint> joint;
    std::vector<DiagramLabel> labels;
    std::vector<DiagramSymbol> symbols;
    bool mainLine = false;
    bool fault = false;                    // drawn red
    CellColour fill = CellColour::Normal;  // an end section in the calculation table's colour
    bool closed = false;                   // an end section shut: crossed at its free end
};

struct DiagramFault {
    FaultKind kind;
    std::string text;
    std::vector<std::int32_t> sections;
};

struct LegendEntry {
    enum class Swatch { MainLine, Yellow, Red, Alert, Fault, Symbol, Closed };
    Swatch swatch;
    SymbolKind symbol = SymbolKind::Device;
    std::string text;
};

struct Diagram {
    // The sections first, in table order (items[i] is Shem record i), then the marks.
    std::vector<DiagramItem> items;
    std::vector<DiagramSymbol> junctions;  // tees and crosses on the joints of their trunks
    std::vector<DiagramFault> faults;
    std::vector<LegendEntry> legend;
    DiagramBox bounds;
    bool withResults = false;
};

// Sizes in pixels of the picture at scale 1.
struct DiagramMetrics {
    double lineHeight = 15;
    double padding = 4;
    double symbolSize = 10;
    double minColumnWidth = 64;
    double columnGap = 18;  // where the joints run
    // The width of a text line; by default an estimate for an 11-pixel sans font.
    std::function<double(std::string_view)> textWidth;
};

struct DiagramOptions {
    bool withResults = false;  // the tables hold the results of a calculation of `kind`
    DiagramMetrics metrics;
};

Diagram BuildDiagram(const Scheme& scheme, int kind, const DiagramOptions& options = {});

}  // namespace kvilon
