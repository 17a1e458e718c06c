// Test reads into a bare database: a DXF text through the section driver, without drawing.
#ifndef DOZEVUV_TESTS_READ_DATABASE_H
#define DOZEVUV_TESTS_READ_DATABASE_H

#include <string>

#include "database/drawing_database.h"
#include "sections/section_driver.h"
#include "temp_file.h"

namespace dozevuv::test {

// The database of the drawing text; progress goes to sink when one is given.
inline DatabaseHandle ReadDrawing(const std::string& text, IReaderSink* sink = nullptr,
                                  DrawingMode mode = DrawingMode::kCompatible) {
    TempFile file(text);
    DatabaseHandle database = CreateDatabase();
    ParseDxf(*database, file.c_str(), sink, mode);
    return database;
}

}  // namespace dozevuv::test

#endif
