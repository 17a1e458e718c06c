// A minimal host of the installed library: reads a drawing and checks that it was told the read
// finished (SetProgress 100) and that something was drawn.
#include <dozevuv.h>

#include <cstdio>

namespace {

class Host : public IReaderSink {
public:
    void DOZEVUV_CALL DrawLine(int, int, int, int) override { ++drawn; }
    void DOZEVUV_CALL DrawCircle(int, int, int) override { ++drawn; }
    void DOZEVUV_CALL DrawArc(int, int, int, double, double) override { ++drawn; }
    void DOZEVUV_CALL DrawPolyline(int, const int*) override { ++drawn; }
    void DOZEVUV_CALL DrawPolygon(int, const int*) override { ++drawn; }
    void DOZEVUV_CALL DrawPolyPolygon(const int*, const int*, int) override { ++drawn; }
    void DOZEVUV_CALL SetProgress(int percent) override { last = percent; }

    int drawn = 0;
    int last = -1;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: install_host FILE.dxf\n");
        return 2;
    }
    Host host;
    ReaderContext* context = nullptr;
    if (qvInitReader(&context, &host) != QV_OK) return 1;
    const QvResult result = qvReadFile(context, argv[1]);
    qvTerminateReader(context);
    std::printf("result %d progress %d drawn %d\n", static_cast<int>(result), host.last, host.drawn);
    return result == QV_OK && host.last == 100 && host.drawn > 0 ? 0 : 1;
}
