// ParseDxf: reads a DXF file section by section into a database and reports progress.
#ifndef DOZEVUV_SECTIONS_SECTION_DRIVER_H
#define DOZEVUV_SECTIONS_SECTION_DRIVER_H

#include <cstdint>

#include "groups/group_reader.h"

class IReaderSink;

namespace dozevuv {

struct DrawingDatabase;

// Fills the database from the file; sends rising SetProgress values and a final 100 to sink
// (which may be null). Reads nothing when the file cannot be opened. The read's shape is that
// of the machine, ReadShapeFor(ProcessorCount()); mode says which kinds are read.
void ParseDxf(DrawingDatabase& database, const char* path, IReaderSink* sink,
              DrawingMode mode = DrawingMode::kCompatible);
// The same through a reader opened on the file (OpenGroupReader) and not read from yet, in the
// shape given, which the reader keeps, and in the reader's drawingMode; the caller closes it.
void ParseDxf(DrawingDatabase& database, GroupReader& reader, IReaderSink* sink, const ReadShape& shape);
// Finds the next (0, "SECTION") and its name; the SectionKind, 0 when there is none.
uint32_t RecognizeSection(GroupReader& reader);

}  // namespace dozevuv

#endif
