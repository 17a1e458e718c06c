// The eight exported functions. Exceptions never cross them: each body runs inside a guard,
// and qvReadFile turns any exception of reading or drawing into QV_E_FAIL.
#include "dozevuv/dozevuv.h"

#include <memory>
#include <new>

#include "base/text.h"
#include "reader/database_read.h"
#include "reader/loadable.h"
#include "reader/reader_context.h"
#include "reader/settings.h"
#include "render/render_context.h"
#include "render/render_pass.h"

namespace {

// A render context for one read, from the settings as they were when the read began.
void PrepareRender(dozevuv::RenderContext& render, IReaderSink* sink, const dozevuv::ReaderSettings& settings) {
    render.sink = sink;
    render.unitFactor = settings.unitFactor;
    dozevuv::CopyText(render.fontFolder, settings.fontFolder);
    dozevuv::CopyText(render.defaultFontName, settings.defaultFontName);
    render.drawingMode = settings.drawingMode;
    render.depth = 0;
    render.walking.reset();
}

}  // namespace

extern "C" {

DOZEVUV_API QvResult DOZEVUV_CALL qvInitReader(ReaderContext** context, IReaderSink* sink) {
    if (!context || !sink) return QV_E_INVALIDARG;
    try {
        auto created = std::make_unique<ReaderContext>();
        created->sink = sink;
        // The host owns the context from here until qvTerminateReader.
        *context = created.release();
        return QV_OK;
    } catch (const std::bad_alloc&) {
        return QV_E_OUTOFMEMORY;
    } catch (...) {
        return QV_E_FAIL;
    }
}

DOZEVUV_API QvResult DOZEVUV_CALL qvTerminateReader(ReaderContext* context) {
    if (!context) return QV_E_INVALIDARG;
    try {
        std::unique_ptr<ReaderContext> owned(context);
        dozevuv::DestroyDatabase(owned->database);
        return QV_OK;
    } catch (...) {
        return QV_E_FAIL;
    }
}

DOZEVUV_API QvResult DOZEVUV_CALL qvIsLoadable(const char* path) {
    if (!path) return QV_E_INVALIDARG;
    try {
        return dozevuv::LooksLikeDxf(path) ? QV_OK : QV_E_FAIL;
    } catch (...) {
        return QV_E_FAIL;
    }
}

DOZEVUV_API QvResult DOZEVUV_CALL qvReadFile(ReaderContext* context, const char* path) {
    if (!context || !path) return QV_E_INVALIDARG;
    try {
        const dozevuv::ReaderSettings settings = dozevuv::SnapshotSettings();
        // A context holds the drawing of its last read only.
        dozevuv::ReadDatabase(context->database, path, context->sink, settings.drawingMode);
        if (!context->database) return QV_OK;
        // Whatever the parse achieved is drawn: nothing for a file that could not be opened.
        dozevuv::RenderContext render{};
        PrepareRender(render, context->sink, settings);
        dozevuv::RenderModelSpace(*context->database, render);
        return QV_OK;
    } catch (...) {
        return QV_E_FAIL;
    }
}

DOZEVUV_API QvResult DOZEVUV_CALL qvSetUnit(ReaderContext* context, int unit) {
    (void)context;
    try {
        dozevuv::SetUnit(unit);
    } catch (...) {
        return QV_E_FAIL;
    }
    return QV_OK;
}

DOZEVUV_API QvResult DOZEVUV_CALL qvSetFontFolder(ReaderContext* context, const char* folder) {
    (void)context;
    if (!folder) return QV_E_INVALIDARG;
    try {
        return dozevuv::SetFontFolder(folder) ? QV_OK : QV_E_INVALIDARG;
    } catch (...) {
        return QV_E_FAIL;
    }
}

DOZEVUV_API QvResult DOZEVUV_CALL qvSetDefaultFontName(ReaderContext* context, const char* name) {
    (void)context;
    if (!name) return QV_E_INVALIDARG;
    try {
        return dozevuv::SetDefaultFontName(name) ? QV_OK : QV_E_INVALIDARG;
    } catch (...) {
        return QV_E_FAIL;
    }
}

DOZEVUV_API QvResult DOZEVUV_CALL qvSetDrawingMode(ReaderContext* context, int mode) {
    (void)context;
    try {
        return dozevuv::SetDrawingMode(mode) ? QV_OK : QV_E_INVALIDARG;
    } catch (...) {
        return QV_E_FAIL;
    }
}

}  // extern "C"
