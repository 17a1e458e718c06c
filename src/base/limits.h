// Every bound that keeps a read finite on hostile input, in one place. Each one is far above
// what real drawings need and is tested on its own.
#ifndef DOZEVUV_BASE_LIMITS_H
#define DOZEVUV_BASE_LIMITS_H

#include <cstddef>
#include <cstdint>

namespace dozevuv::limits {

// Bytes of the file the group reader holds at a time: its window, and the most it reads at once.
inline constexpr int kWindowSize = 32768;

// Bytes of a DXF file that are read: positions are 64-bit, and this leaves room for two windows
// of the group reader past any position. File offsets are signed 64-bit numbers on every system,
// so only a file within 64 KiB of 2^63 bytes would be larger; it would be read up to here.
inline constexpr int64_t kMaxDxfFileSize = INT64_MAX - 2 * int64_t{kWindowSize};

// CRs that a line end takes before its LF (CR CR LF is CR LF converted once more): in a longer
// run of CRs followed by an LF, the CRs before the last kMaxLineEndCrs end a line each, as CRs
// followed by no LF do. Which CRs those are follows from the bytes after each, so it does not
// depend on where a read begins or its window ends; reads in parts of the file look at no more
// than twice the bound to decide a run.
inline constexpr int64_t kMaxLineEndCrs = 1024;

// Points of one flattened curve (an arc of a polyline, an ellipse, a spline) in full drawing
// mode: a finer curve is drawn with this many, further from the true curve than the tolerance.
inline constexpr int kMaxCurvePoints = 4096;
// Points the arcs of one polyline add to its vertices in full drawing mode, all its arcs
// together: past it, each arc takes its share of the bound (at least one chord).
inline constexpr int64_t kMaxPolylineArcPoints = int64_t{1} << 20;

// Dashes and dots one entity draws for its linetype in full drawing mode, all its paths
// together: a path whose pattern would take the entity past it is drawn solid, as are the
// paths after it. Below model space every dash is charged to the block-work budget as well.
inline constexpr int64_t kMaxEntityDashes = int64_t{1} << 16;
// Dashes and dots one render pass draws for linetypes, all its entities together, so that a
// small file of many long lines with fine patterns cannot ask for billions of host calls:
// past the budget every path is drawn solid. It follows the file: kPassDashesPerSourceByte for
// every byte read, never less than kMinPassDashes; real drawings need a few hundredths of a
// dash per byte.
inline constexpr int64_t kMinPassDashes = int64_t{1} << 22;
inline constexpr int64_t kPassDashesPerSourceByte = 4;

// Degree of a SPLINE that full drawing mode evaluates; a higher one draws its control polygon.
// Evaluating a point takes the square of the degree in steps, on a stack array of degree + 1.
inline constexpr int kMaxSplineDegree = 32;

// Braces groups of an MTEXT value whose formatting is kept apart: the groups opened deeper all
// share the formatting of the group at this depth, which lasts until that group closes, so any
// nesting is read in one pass with a fixed stack.
inline constexpr int kMaxMTextGroupDepth = 256;

// Block references followed below model space; a deeper chain is not drawn.
inline constexpr int kMaxBlockDepth = 64;

// Shape bytes one character of an SHX font may run before it is cut off.
inline constexpr int kMaxShxCommandsPerGlyph = 65536;

// Subdivision levels of one quadratic outline piece (2^depth points each); deeper pieces would
// be far below a glyph unit at an em of 1000.
inline constexpr int kMaxSubdivisionDepth = 12;

// Points of one TrueType glyph after flattening; an outline that needs more is cut off there.
inline constexpr std::size_t kMaxGlyphPoints = std::size_t{1} << 20;

// Glyphs of distinct code points a read keeps outlined (full drawing mode); past it the kept
// ones are let go and queried again when used, so a drawing of every character of a large
// face holds no more than these at a time.
inline constexpr std::size_t kMaxCodePointGlyphs = 4096;

// Work the render pass may spend below model space in one read: each entity drawn from a block
// costs 1 plus its vertices, or plus kBlockGlyphWork per character of a text. Fanned-out
// references in a small file would otherwise ask for the product of their fan-outs; past the
// budget, block entities are skipped. The budget follows the file: kBlockWorkPerSourceByte for
// every byte read, and never less than kMinBlockWork, so that real drawings, whose references
// draw a few entities per byte of the file, are always drawn whole.
inline constexpr int64_t kMinBlockWork = int64_t{1} << 24;
inline constexpr int64_t kBlockWorkPerSourceByte = 256;
// A character costs as much as this many vertices: its glyph is tens of strokes or outline points.
inline constexpr int64_t kBlockGlyphWork = 64;
// Each copy of an INSERT array after the first costs this much besides its entities, so that a
// huge array of an empty block is bounded too.
inline constexpr int64_t kBlockCopyWork = 1;

// The fewest bytes a planar vertex takes in a file ("10\n0\n20\n0\n"). The vertex arrays that the
// count groups of one read allocate hold at most the file's size over this many vertices in all.
inline constexpr int64_t kMinPlanarVertexBytes = 10;

// Whole turns an arc's end angle is raised by one at a time to pass its start; beyond this the
// turns are taken in one step.
inline constexpr double kMaxArcTurns = 4096.0;

// Records one symbol table (LAYER, LTYPE, STYLE or DIMSTYLE) keeps; the ones after are refused.
// Real drawings have up to a few thousand in a table.
inline constexpr uint32_t kMaxTableRecords = uint32_t{1} << 14;

// Blocks of one drawing, those built for dimensions included; the ones after are refused. Real
// drawings have up to a few thousand, most of them the blocks of their dimensions. Each block
// takes a store of its own (kBlockStoreSize bytes at first), so this also bounds what a file
// of empty blocks can make the read allocate.
inline constexpr uint32_t kMaxBlocks = uint32_t{1} << 14;

// TrueType faces one read keeps open at a time; a read that asks for another face beyond them
// closes them all first. Real drawings use a handful of faces.
inline constexpr std::size_t kMaxTrueTypeFaces = 16;
// Faces one read may look up (each a search of the installed fonts); past them a style whose
// face has not been found yet is drawn in the fallback face, so that a file of thousands of
// styles of made-up families costs no more than this many searches.
inline constexpr std::size_t kMaxTrueTypeFaceLookups = 256;

// Degrees a TEXT's glyphs may lean either way (group 51); a steeper slant is drawn at this one
// and an angle that is not a number upright. Beyond it the glyphs would run along the baseline.
inline constexpr double kMaxObliqueDegrees = 85.0;

// Positions one SHX shape can save with command 5; a push onto a full stack is ignored.
inline constexpr int kShxStackDepth = 16;

}  // namespace dozevuv::limits

#endif
