// Time from process start to the end of the first paint of one text view, 473 x 409 pixels,
// word wrap on, 12 px "宋体", then the peak resident memory. One program per view kind, so
// each start is measured whole:
//   bench_firstpaint ours|empty|plain|scintilla <file.txt|-> <start ns> [scroll]
// <start ns> is CLOCK_REALTIME in nanoseconds taken just before the program was started
// (`date +%s%N`). "ours" loads the file with the anthology loader into TSynEditor; the
// Qt peers get the text decoded from GBK. With "scroll", ours also times scrolling to the
// last row and painting it. Prints one line: key=value pairs.
#include "anthology/textfiles.h"
#include "app/fontsubstitutions.h"
#include "gbk/codec.h"
#include "textview/tsyneditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QTimer>
#ifdef ODELANE_BENCH_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#endif

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

namespace {
long long s_startNs = 0;
bool s_painted = false;
std::function<void()> s_afterFirstPaint;

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Called at the end of every paint; the first one reports and schedules the rest of the run.
void painted()
{
    if (s_painted)
        return;
    s_painted = true;
    std::printf("first_paint_ms=%.2f ", (nowNs() - s_startNs) / 1e6);
    QTimer::singleShot(0, [] {
        if (s_afterFirstPaint)
            s_afterFirstPaint();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("maxrss_kb=%ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        QApplication::quit();
    });
}

class OurView : public TSynEditor {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        TSynEditor::paintEvent(event);
        painted();
    }
};

class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { painted(); }
};

class PlainView : public QPlainTextEdit {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPlainTextEdit::paintEvent(event);
        painted();
    }
};

#ifdef ODELANE_BENCH_QSCINTILLA
class ScintillaView : public QsciScintilla {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QsciScintilla::paintEvent(event);
        painted();
    }
};
#endif

QFont cjkFont()
{
    QFont font(gbk::toUnicode("\xcb\xce\xcc\xe5"));
    font.setPixelSize(12);
    return font;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ours|empty|plain|scintilla <file|-> <start ns> [scroll]\n",
                     argv[0]);
        return 2;
    }
    s_startNs = std::atoll(argv[3]);
    const QByteArray kind = argv[1];
    const QString fileName = QString::fromLocal8Bit(argv[2]);
    const bool scroll = argc > 4 && std::strcmp(argv[4], "scroll") == 0;

    QApplication application(argc, argv);
    app::registerFontSubstitutions();
    std::unique_ptr<QWidget> window;
    if (kind == "ours") {
        auto view = std::make_unique<OurView>();
        view->setFontName("\xcb\xce\xcc\xe5");
        view->setFontHeight(12);
        view->setTextLines(anthology::splitText(anthology::readFile(fileName)));
        if (scroll) {
            OurView *raw = view.get();
            s_afterFirstPaint = [raw] {
                QElapsedTimer timer;
                timer.start();
                raw->setTopRow(raw->displayRowCount());
                raw->repaint();
                std::printf("scroll_ms=%.2f ", timer.nsecsElapsed() / 1e6);
            };
        }
        window = std::move(view);
    } else if (kind == "empty") {
        window = std::make_unique<EmptyWindow>();
    } else if (kind == "plain") {
        auto view = std::make_unique<PlainView>();
        view->setFont(cjkFont());
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        view->setPlainText(gbk::toUnicode(anthology::readFile(fileName)));
        window = std::move(view);
#ifdef ODELANE_BENCH_QSCINTILLA
    } else if (kind == "scintilla") {
        auto view = std::make_unique<ScintillaView>();
        view->setFont(cjkFont());
        view->setUtf8(true);
        // Chinese has no spaces to break at: wrap at any character, as our view does.
        view->setWrapMode(QsciScintilla::WrapCharacter);
        view->setText(gbk::toUnicode(anthology::readFile(fileName)));
        window = std::move(view);
#endif
    } else {
        std::fprintf(stderr, "unknown view kind %s\n", argv[1]);
        return 2;
    }
    window->resize(473, 409);
    window->show();
    return application.exec();
}
