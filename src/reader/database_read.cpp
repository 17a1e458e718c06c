// A read into a fresh database through the section driver; nothing of it is drawn here.
#include "reader/database_read.h"

#include "sections/section_driver.h"

namespace dozevuv {

void ReadDatabase(DatabaseHandle& database, const char* path, IReaderSink* sink, DrawingMode mode) {
    // The old drawing goes before the new one is made, so that the two are never held at once.
    DestroyDatabase(database);
    database = CreateDatabase();
    if (database) ParseDxf(*database, path, sink, mode);
}

}  // namespace dozevuv
