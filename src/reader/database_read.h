// The read half of qvReadFile: a drawing file into a new database, without drawing it. The
// exports draw what it gives; the command's info reads through it as well.
#ifndef DOZEVUV_READER_DATABASE_READ_H
#define DOZEVUV_READER_DATABASE_READ_H

#include "base/drawing_mode.h"
#include "database/drawing_database.h"

class IReaderSink;

namespace dozevuv {

// Releases the drawing database holds and reads the file into a new one with the kinds that
// mode reads, reporting progress to sink (null: none): empty for a file that cannot be opened,
// null when there is no memory for it. An exception of the read reaches the caller and leaves what was read so far in
// database.
void ReadDatabase(DatabaseHandle& database, const char* path, IReaderSink* sink, DrawingMode mode);

}  // namespace dozevuv

#endif
