#include "Unit1.h"
#include "skin/skinform.h"

#include "app/messagebox.h"
#include "app/translations.h"
#include "controls/webbrowser.h"

#include "textlines.h"
#include "windowscratch.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>

namespace {
const QString kBannerRequest = QStringLiteral("GET http://news.odelane.example/");
const QString kLinkedRequest = QStringLiteral("GET http://news.odelane.example/next.html");
constexpr int kLoadTimeout = 20000;
constexpr char kProxyDidNotStart[] = "the logging proxy (python3 banner_proxy.py) did not start";

// The logging proxy (banner_proxy.py) on a loopback port, for as long as the object lives.
// Every request the engine makes goes to it, and it answers them all itself.
class BannerProxy {
public:
    BannerProxy(quint16 port, int status = 0)
    {
        QStringList arguments = {QStringLiteral(ODELANE_BANNER_PROXY), QString::number(port)};
        if (status)
            arguments << QString::number(status);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"), arguments);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        m_ready = m_process.readLine().trimmed() == "ready";
    }
    ~BannerProxy()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    BannerProxy(const BannerProxy &) = delete;
    BannerProxy &operator=(const BannerProxy &) = delete;

    bool isReady() const { return m_ready; }

    // Every request so far, in order, as "GET <address>".
    QStringList requests()
    {
        while (m_process.canReadLine())
            m_requests << QString::fromLatin1(m_process.readLine().trimmed());
        return m_requests;
    }

private:
    QProcess m_process;
    QStringList m_requests;
    bool m_ready = false;
};

// A small anthology in the current folder, so that FormCreate runs to its end.
void makeAnthology()
{
    putFile(QStringLiteral("Data/Odelane/list.txt"), "001 a\r\n002 b\r\n");
    putFile(QStringLiteral("Data/Odelane/01.txt"), "one\r\n");
    putFile(QStringLiteral("Tem/00.dat"), "current text");
}

TForm1 *formBeingBuilt()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TForm1 *>(widget))
            return form;
    return nullptr;
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// The banner's background, the window's colour 14803425, within a tolerance for the display.
bool isBannerBackground(QRgb pixel)
{
    constexpr int kTolerance = 8;
    return qAbs(qRed(pixel) - 225) <= kTolerance && qAbs(qGreen(pixel) - 225) <= kTolerance &&
           qAbs(qBlue(pixel) - 225) <= kTolerance;
}

bool allPixels(const QImage &image, bool (*test)(QRgb))
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!test(image.pixel(x, y)))
                return false;
        }
    }
    return true;
}

// The part of the banner that the user sees, in the client area inside the drawn frame.
const QRect kVisibleBanner(33, 25, 455, 67);

// What the screen shows of the visible banner: once `wanted` holds and the picture has settled
// (two grabs alike), or the last grab when that does not come within the load timeout.
QImage shownBanner(TForm1 &form, bool (*wanted)(const QImage &))
{
    QWidget *client = form.bsBusinessSkinForm1->client();
    const QPoint at = client->mapTo(&form, kVisibleBanner.topLeft());
    QImage shown;
    (void)QTest::qWaitFor(
        [&] {
            const QImage previous = shown;
            shown = form.screen()
                        ->grabWindow(form.winId(), at.x(), at.y(), kVisibleBanner.width(),
                                     kVisibleBanner.height())
                        .toImage();
            return wanted(shown) && shown == previous;
        },
        kLoadTimeout);
    return shown;
}

bool isQuiet(const QImage &image)
{
    return allPixels(image, isBannerBackground);
}

bool isRedPage(const QImage &image)
{
    return allPixels(image, isRed);
}

QString describe(const QImage &image)
{
    if (image.isNull())
        return QStringLiteral("nothing grabbed");
    const QRgb corner = image.pixel(0, 0);
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    return QStringLiteral("corner #%1, centre #%2")
        .arg(corner & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(centre & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// The banner's page view, made by its module once the engine starts.
QWebEngineView *webView(TForm1 &form)
{
    return qobject_cast<QWebEngineView *>(form.WebBrowser1->view());
}

bool inside(const QWidget *container, const QWidget *widget)
{
    return widget && (widget == container || container->isAncestorOf(widget));
}

// The spacing button that holds the group's tab stop, the control before the banner.
QWidget *checkedSpacingButton(TForm1 &form)
{
    for (QWidget *button : {static_cast<QWidget *>(form.n33), static_cast<QWidget *>(form.n38),
                            static_cast<QWidget *>(form.n39)})
        if (button->property("checked").toBool())
            return button;
    return nullptr;
}
} // namespace

class TestBanner : public QObject {
    Q_OBJECT
public:
    static void initMain();

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpRequestsTheBannerPageOnce();
    void windowPaintsBeforeTheEngineAndTheNavigationWaitsForIt();
    void timerRunsAtOneMinuteBeforeFormCreate();
    void eachTimerTickRequestsThePageOnce();
    void timerTickReloadsWhileAModalWindowIsOpen();
    void reloadAfterFollowingALinkAsksForTheLinkedPage();
    void bannerShowsOnlyInsideItsVisibleRectangle();
    void failedLoadShowsNoMessageBox_data();
    void failedLoadShowsNoMessageBox();
    void failedLoadShowsAQuietBannerUntilAPageLoads_data();
    void failedLoadShowsAQuietBannerUntilAPageLoads();
    void pageMenuIsInChinese();
    void windowNeverOnScreenStillAsksForThePage();

private:
    // Starts the logging proxy, answering with the given status (0: the pages); false when
    // it did not come up.
    bool startProxy(int status = 0);
    // A new main window, shown, with every finished load of its banner recorded.
    std::unique_ptr<TForm1> showForm();
    // Records every finished load of the form's banner from the moment its engine starts.
    void recordLoads(TForm1 &form);
    int loads() const { return m_loads ? int(m_loads->count()) : 0; }
    void waitForLoads(int count);

    std::unique_ptr<WindowScratch> m_folder;
    std::unique_ptr<BannerProxy> m_proxy;
    std::unique_ptr<QSignalSpy> m_loads;
    QList<app::MessageBoxRequest> m_messages;
    std::function<void()> m_onMessage;
    quint16 m_port = 0;
};

void TestBanner::initMain()
{
    // As the program does before its application object.
    controls::WebBrowser::prepareEngine();
    // Without an X server the engine still loads pages; only the pixel check needs one.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void TestBanner::initTestCase()
{
    // As the program does at start-up.
    QVERIFY(app::loadChineseTranslations());
    app::setMessageHook([this](const app::MessageBoxRequest &r) {
        m_messages.append(r);
        if (m_onMessage)
            m_onMessage();
    });
    // A free loopback port for the proxy. The engine reads its proxy from the environment
    // once, when the first view is made; a desktop's own proxy settings would win over it.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_port = probe.serverPort();
    probe.close();
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(m_port));
    for (const char *name :
         {"all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY", "XDG_CURRENT_DESKTOP",
          "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(name);
}

void TestBanner::init()
{
    m_messages.clear();
    m_onMessage = nullptr;
    m_folder = std::make_unique<WindowScratch>();
    QVERIFY(m_folder->isValid());
    makeAnthology();
}

void TestBanner::cleanup()
{
    m_loads.reset();
    m_proxy.reset();
    m_folder.reset();
}

bool TestBanner::startProxy(int status)
{
    m_proxy = std::make_unique<BannerProxy>(m_port, status);
    return m_proxy->isReady();
}

std::unique_ptr<TForm1> TestBanner::showForm()
{
    auto form = std::make_unique<TForm1>();
    recordLoads(*form);
    form->show();
    return form;
}

void TestBanner::recordLoads(TForm1 &form)
{
    m_loads.reset();
    // The view exists from here on, and its first load has only been started: its signals come
    // from the event loop.
    QObject::connect(
        form.WebBrowser1, &controls::WebBrowser::engineStarted, form.WebBrowser1, [this, &form] {
            QVERIFY(webView(form));
            m_loads = std::make_unique<QSignalSpy>(webView(form), &QWebEngineView::loadFinished);
        });
}

void TestBanner::waitForLoads(int count)
{
    QTRY_COMPARE_WITH_TIMEOUT(loads(), count, kLoadTimeout);
}

void TestBanner::startUpRequestsTheBannerPageOnce()
{
    QVERIFY2(startProxy(), kProxyDidNotStart);
    auto form = showForm();
    waitForLoads(1);
    QVERIFY(m_loads->at(0).at(0).toBool());
    QCOMPARE(m_proxy->requests(), QStringList{kBannerRequest});
    QVERIFY(m_messages.isEmpty());

    // The address: 28 characters, http, the root page of a host under a reserved domain.
    const QString address = kBannerRequest.mid(4);
    QCOMPARE(address.size(), 28);
    const QUrl url(address);
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    QVERIFY(url.host().endsWith(QStringLiteral(".example")));
    QCOMPARE(url.path(), QStringLiteral("/"));
    QVERIFY(!url.hasQuery() && !url.hasFragment());
    QCOMPARE(webView(*form)->url(), url);
}

void TestBanner::windowPaintsBeforeTheEngineAndTheNavigationWaitsForIt()
{
    QVERIFY2(startProxy(), kProxyDidNotStart);
    auto form = std::make_unique<TForm1>();
    controls::WebBrowser *banner = form->WebBrowser1;
    // FormCreate has asked for the page, but nothing of the engine exists before the window
    // shows: no page object, no request.
    QVERIFY(!banner->hasEngine());
    QVERIFY(!banner->findChild<QWebEnginePage *>());
    // What the banner shows when the engine starts: the window has been painted by then, with
    // the banner's plain background where the page will come.
    bool exposed = false;
    QImage shownAtStart;
    QObject::connect(banner, &controls::WebBrowser::engineStarted, banner, [&] {
        exposed = form->windowHandle() && form->windowHandle()->isExposed();
        QWidget *client = form->bsBusinessSkinForm1 ? form->bsBusinessSkinForm1->client()
                                                    : static_cast<QWidget *>(form.get());
        shownAtStart = form->grab(QRect(client->mapTo(form.get(), kVisibleBanner.topLeft()),
                                        kVisibleBanner.size()))
                           .toImage();
    });
    recordLoads(*form);
    QVERIFY(m_proxy->requests().isEmpty());
    form->show();

    // The navigation that waited is the one request, and its page loads.
    waitForLoads(1);
    QVERIFY(banner->hasEngine());
    QVERIFY(exposed);
    QVERIFY2(isQuiet(shownAtStart), qPrintable(describe(shownAtStart)));
    QVERIFY(banner->findChild<QWebEnginePage *>());
    QVERIFY(m_loads->at(0).at(0).toBool());
    QCOMPARE(m_proxy->requests(), QStringList{kBannerRequest});
    QCOMPARE(webView(*form)->url(), QUrl(kBannerRequest.mid(4)));
    QVERIFY(m_messages.isEmpty());
}

void TestBanner::timerRunsAtOneMinuteBeforeFormCreate()
{
    // A missing entry list stops FormCreate at the step after the banner; its report is a
    // look into the window while FormCreate runs.
    QFile::remove(QStringLiteral("Data/Odelane/list.txt"));
    bool seen = false;
    m_onMessage = [&] {
        TForm1 *form = formBeingBuilt();
        QVERIFY(form);
        seen = true;
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Timer1->interval(), 60000);
        QVERIFY(!form->Timer1->isSingleShot());
    };
    QVERIFY2(startProxy(), kProxyDidNotStart);
    auto form = showForm();
    QVERIFY(seen);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("Cannot open file Data\\Odelane\\list.txt."));
    // The banner was started before the list failed.
    waitForLoads(1);
    QCOMPARE(m_proxy->requests(), QStringList{kBannerRequest});

    form->Timer1Timer(form->Timer1);
    QVERIFY(form->Timer1->isActive());
    QCOMPARE(form->Timer1->interval(), 60000);
}

void TestBanner::eachTimerTickRequestsThePageOnce()
{
    QVERIFY2(startProxy(), kProxyDidNotStart);
    auto form = showForm();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    waitForLoads(1);
    for (int tick = 1; tick <= 2; ++tick) {
        form->Timer1Timer(form->Timer1);
        waitForLoads(1 + tick);
        QVERIFY(m_loads->last().at(0).toBool());
        // Nothing beside the page itself: no icon, no look-ahead.
        QCOMPARE(m_proxy->requests(), QStringList(tick + 1, kBannerRequest));
    }
    QVERIFY(m_messages.isEmpty());
    // A reload never takes the keyboard from the text the user is reading.
    QCOMPARE(QApplication::focusWidget(), form->memo3);
}

void TestBanner::timerTickReloadsWhileAModalWindowIsOpen()
{
    QVERIFY2(startProxy(), kProxyDidNotStart);
    auto form = showForm();
    waitForLoads(1);
    QDialog modal(form.get());
    QTimer::singleShot(0, &modal, [&] {
        // The timer's own tick, as it comes in the dialog's event loop.
        QMetaObject::invokeMethod(form->Timer1, "timeout");
        (void)QTest::qWaitFor([&] { return m_loads->count() == 2; }, kLoadTimeout);
        modal.accept();
    });
    modal.exec();
    QCOMPARE(m_loads->count(), 2);
    QCOMPARE(m_proxy->requests(), QStringList(2, kBannerRequest));
}

void TestBanner::reloadAfterFollowingALinkAsksForTheLinkedPage()
{
    QVERIFY2(startProxy(), kProxyDidNotStart);
    auto form = showForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    waitForLoads(1);
    // The page is one link over its whole area; the user clicks it.
    QWidget *page = webView(*form)->focusProxy();
    QVERIFY(page);
    // A click that comes before the page takes input is lost; the user clicks again.
    for (int attempt = 0; attempt < 10 && !m_proxy->requests().contains(kLinkedRequest);
         ++attempt) {
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(200, 40));
        (void)QTest::qWaitFor([&] { return m_proxy->requests().contains(kLinkedRequest); }, 2000);
    }
    waitForLoads(2);
    QCOMPARE(webView(*form)->url().path(), QStringLiteral("/next.html"));

    form->Timer1Timer(form->Timer1);
    waitForLoads(3);
    QCOMPARE(m_proxy->requests(), (QStringList{kBannerRequest, kLinkedRequest, kLinkedRequest}));
    QCOMPARE(webView(*form)->url().path(), QStringLiteral("/next.html"));
}

void TestBanner::bannerShowsOnlyInsideItsVisibleRectangle()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the engine draws pages only on a real display (run under xvfb-run)");
    QVERIFY2(startProxy(), kProxyDidNotStart);
    auto form = showForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    waitForLoads(1);
    const QRect visible(33, 25, 455, 67);
    const QRect browserBox(24, 16, 489, 83);
    const QRgb windowColour = qRgb(225, 225, 225);
    // What the screen shows of the client area (inside the drawn frame) once the page is drawn
    // and the picture has settled.
    QVERIFY(form->bsBusinessSkinForm1);
    const QRect client(form->bsBusinessSkinForm1->client()->mapTo(form.get(), QPoint()),
                       form->bsBusinessSkinForm1->client()->size());
    QImage shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QImage previous = shown;
            shown = form->screen()
                        ->grabWindow(form->winId(), client.x(), client.y(), client.width(),
                                     client.height())
                        .toImage();
            return isRed(shown.pixel(visible.topLeft())) &&
                   isRed(shown.pixel(visible.bottomRight())) && shown == previous;
        }(),
        kLoadTimeout);
    if (qEnvironmentVariableIsSet("ODELANE_TEST_GRAB"))
        shown.save(qEnvironmentVariable("ODELANE_TEST_GRAB"));
    const QRect around = browserBox.adjusted(-4, -4, 4, 4);
    int red = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            if (visible.contains(x, y)) {
                red += isRed(pixel);
            } else if (pixel != windowColour) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) outside the banner is #%3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixel & 0xFFFFFF, 6, 16, QLatin1Char('0'))));
            }
        }
    }
    QCOMPARE(red, visible.width() * visible.height());
}

void TestBanner::failedLoadShowsNoMessageBox_data()
{
    QTest::addColumn<int>("status"); // the server's answer; 0: no server at all
    QTest::newRow("server down") << 0;
    QTest::newRow("server error") << 500;
    QTest::newRow("page missing") << 404;
}

void TestBanner::failedLoadShowsNoMessageBox()
{
    QFETCH(int, status);
    if (status)
        QVERIFY2(startProxy(status), kProxyDidNotStart);
    auto form = showForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    waitForLoads(1);
    form->Timer1Timer(form->Timer1);
    waitForLoads(2);
    if (!status) {
        QVERIFY(!m_loads->at(0).at(0).toBool());
        QVERIFY(!m_loads->at(1).at(0).toBool());
    } else {
        QCOMPARE(m_proxy->requests(), QStringList(2, kBannerRequest));
    }
    // The window opened normally and goes on.
    QVERIFY(m_messages.isEmpty());
    QVERIFY(form->isVisible());
    QCOMPARE(form->listbox1->count(), 2);
    QCOMPARE(linesOf(*form->memo3), QList<QByteArray>{"current text"});
    QVERIFY(form->Timer1->isActive());
}

void TestBanner::failedLoadShowsAQuietBannerUntilAPageLoads_data()
{
    QTest::addColumn<int>("status"); // the server's answer; 0: no server at all
    QTest::newRow("server down") << 0;
    QTest::newRow("server error") << 500;
    QTest::newRow("page missing") << 404;
}

void TestBanner::failedLoadShowsAQuietBannerUntilAPageLoads()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the engine draws pages only on a real display (run under xvfb-run)");
    QFETCH(int, status);
    if (status)
        QVERIFY2(startProxy(status), kProxyDidNotStart);
    auto form = showForm();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    waitForLoads(1);
    QVERIFY(!m_loads->at(0).at(0).toBool());

    // Neither the engine's error page nor the server's: the banner's background only.
    QImage shown = shownBanner(*form, isQuiet);
    QVERIFY2(isQuiet(shown), qPrintable(describe(shown)));

    // The wheel moves nothing in it.
    QWidget *client = form->bsBusinessSkinForm1->client();
    QWidget *underMouse = client->childAt(kVisibleBanner.center());
    QVERIFY(inside(form->WebBrowser1, underMouse));
    const QPoint local = underMouse->mapFrom(client, kVisibleBanner.center());
    for (int notch = 0; notch < 5; ++notch) {
        QWheelEvent wheel(local, underMouse->mapToGlobal(local), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(underMouse, &wheel);
    }
    shown = shownBanner(*form, isQuiet);
    QVERIFY2(isQuiet(shown), qPrintable(describe(shown)));

    // One tab stop: Tab from the spacing group lands on the banner and the next Tab leaves
    // it for the ruled-lines box; Shift+Tab goes back the same way. (A page hands the focus
    // back to the window in its own time, hence the waits.)
    constexpr int kFocusTimeout = 3000;
    QWidget *before = checkedSpacingButton(*form);
    QVERIFY(before);
    before->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(inside(form->WebBrowser1, QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), form->n44, kFocusTimeout);
    QTest::keyClick(form->n44, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(inside(form->WebBrowser1, QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), before, kFocusTimeout);

    // The server comes back: the minute reload asks for the banner address again, and the
    // page replaces the quiet banner.
    m_proxy.reset();
    QVERIFY2(startProxy(), kProxyDidNotStart);
    form->Timer1Timer(form->Timer1);
    waitForLoads(2);
    QVERIFY(m_loads->at(1).at(0).toBool());
    QCOMPARE(m_proxy->requests(), QStringList{kBannerRequest});
    shown = shownBanner(*form, isRedPage);
    QVERIFY2(isRedPage(shown), qPrintable(describe(shown)));
    QVERIFY(m_messages.isEmpty());
}

void TestBanner::pageMenuIsInChinese()
{
    QVERIFY2(startProxy(), kProxyDidNotStart);
    auto form = showForm();
    waitForLoads(1);
    // The entries of the page's right-click menu.
    const std::pair<QWebEnginePage::WebAction, QString> entries[] = {
        {QWebEnginePage::Back, QStringLiteral("后退")},
        {QWebEnginePage::Forward, QStringLiteral("前进")},
        {QWebEnginePage::Reload, QStringLiteral("重新加载")},
        {QWebEnginePage::ViewSource, QStringLiteral("查看页面源代码")},
    };
    for (const auto &[action, text] : entries)
        QCOMPARE(webView(*form)->pageAction(action)->text(), text);
}

void TestBanner::windowNeverOnScreenStillAsksForThePage()
{
    // A window that is shown but never exposed or painted (here: kept off the screen) still
    // gets its banner, a moment later than a painted one.
    QVERIFY2(startProxy(), kProxyDidNotStart);
    auto form = std::make_unique<TForm1>();
    form->setAttribute(Qt::WA_DontShowOnScreen);
    recordLoads(*form);
    form->show();
    QVERIFY(form->isVisible());
    waitForLoads(1);
    QVERIFY(form->WebBrowser1->hasEngine());
    QVERIFY(!form->windowHandle() || !form->windowHandle()->isExposed());
    QCOMPARE(m_proxy->requests(), QStringList{kBannerRequest});
}

QTEST_MAIN(TestBanner)
#include "tst_banner.moc"
