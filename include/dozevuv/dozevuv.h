// The library's eight exported functions. Results are 32-bit HRESULT values; exceptions never
// cross these functions.
#ifndef DOZEVUV_DOZEVUV_H
#define DOZEVUV_DOZEVUV_H

#include <stdint.h>

#include "sink.h"

#ifndef DOZEVUV_API
#define DOZEVUV_API
#endif

typedef int32_t QvResult;

#define QV_OK ((QvResult)0)
#define QV_E_INVALIDARG ((QvResult)0x80070057)  /* a required argument is null */
#define QV_E_OUTOFMEMORY ((QvResult)0x8007000E) /* no memory for the context */
#define QV_E_FAIL ((QvResult)0x80004005)        /* not DXF, cannot be opened, or the read failed */

/* The host's handle on one reader; it holds the drawing of its last read. */
struct ReaderContext;

/* The longest font folder or default font name, in bytes without the NUL. */
#define QV_MAX_PATH_LENGTH 259

/* Output units for qvSetUnit: host units are 1/40 mm. */
#define QV_UNIT_INCH 0 /* 1016 host units per drawing unit */
#define QV_UNIT_MM 1   /* 40 host units per drawing unit */

/* Drawing modes for qvSetDrawingMode. */
#define QV_DRAW_COMPATIBLE 0 /* the default: the host calls of the original reader, call for call */
#define QV_DRAW_FULL 1       /* the drawing as CAD programs show it, through the same host calls */

extern "C" {

/* Creates a context drawing into sink. 0, QV_E_INVALIDARG for a null sink or out pointer,
   QV_E_OUTOFMEMORY. */
DOZEVUV_API QvResult DOZEVUV_CALL qvInitReader(ReaderContext** context, IReaderSink* sink);

/* Destroys the context and its drawing. 0, or QV_E_INVALIDARG for null. */
DOZEVUV_API QvResult DOZEVUV_CALL qvTerminateReader(ReaderContext* context);

/* 0 when the file looks like DXF (a group 0 followed by SECTION in its first 40 lines),
   else QV_E_FAIL, also when it cannot be read or is no regular file (a pipe, device or
   folder, refused without waiting); QV_E_INVALIDARG for a null path. */
DOZEVUV_API QvResult DOZEVUV_CALL qvIsLoadable(const char* path);

/* Reads the file into the context's drawing and draws model space into the sink. 0 also for
   a file that cannot be read or is no regular file (nothing is drawn, no host call is made);
   QV_E_FAIL when the read ended in a failure. */
DOZEVUV_API QvResult DOZEVUV_CALL qvReadFile(ReaderContext* context, const char* path);

/* Process-wide settings, for every later read; the context is not used and may be null.
   They must not change while a read is running. The font folder and the default font name
   hold at most QV_MAX_PATH_LENGTH characters: a null or longer text gives QV_E_INVALIDARG and
   leaves the setting as it was. */
DOZEVUV_API QvResult DOZEVUV_CALL qvSetUnit(ReaderContext* context, int unit);
DOZEVUV_API QvResult DOZEVUV_CALL qvSetFontFolder(ReaderContext* context, const char* folder);
DOZEVUV_API QvResult DOZEVUV_CALL qvSetDefaultFontName(ReaderContext* context, const char* name);
/* QV_DRAW_COMPATIBLE or QV_DRAW_FULL; any other mode gives QV_E_INVALIDARG and leaves the
   setting as it was. */
DOZEVUV_API QvResult DOZEVUV_CALL qvSetDrawingMode(ReaderContext* context, int mode);
}

#endif
