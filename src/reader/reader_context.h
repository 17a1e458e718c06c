// ReaderContext: what a host holds between qvInitReader and qvTerminateReader, its sink and
// the drawing of its last read. Declared at global scope because the exports name it so.
#ifndef DOZEVUV_READER_READER_CONTEXT_H
#define DOZEVUV_READER_READER_CONTEXT_H

#include "database/drawing_database.h"
#include "dozevuv/sink.h"

struct ReaderContext {
    IReaderSink* sink;                 // never null
    dozevuv::DatabaseHandle database;  // null until the first read
};

#endif
