// The start-up baseline: what a program of its own pays to show a lit sphere in a native GL
// child beside one label, written plainly with Qt. It reports its first frame on the screen
// as the editor does (VELTO_FIRST_FRAME_FD: the monotonic and CPU times, after a round trip
// on X), so that bench_startup can put the two side by side.

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QOpenGLContext>
#include <QWidget>
#include <QWindow>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The monotonic clock counts from the same origin in both processes, so bench_startup can subtract
// its own start time from the figure sent here.
long long nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Without the variable nothing is sent, so the program also runs by hand. With it, the first call
// reports and closes the descriptor, and later exposes return early.
void reportFirstFrame()
{
    static bool bReported = false;
    const char *pszFd = std::getenv("VELTO_FIRST_FRAME_FD");
    if (bReported || !pszFd)
        return;
    bReported = true;
    auto *pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The reply comes only after the server has handled the earlier requests on this connection,
    // so both clocks are read after that work. On a platform other than X11 the wait is skipped.
    if (xcb_connection_t *pConnection = pX11 ? pX11->connection() : nullptr)
        std::free(
            xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
    // Two numbers of at most 20 characters, a space, a newline and the terminator come to 43
    // bytes. The newline tells the reader that the line is complete.
    char szLine[64];
    const int nLength
        = std::snprintf(szLine, sizeof(szLine), "%lld %lld\n", nanoseconds(CLOCK_MONOTONIC),
                        nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
    const int nFd = std::atoi(pszFd);
    [[maybe_unused]] const ssize_t nWritten = ::write(nFd, szLine, static_cast<size_t>(nLength));
    ::close(nFd);
}

class CSphereWindow : public QWindow
{
public:
    CSphereWindow() { setSurfaceType(QSurface::OpenGLSurface); }

protected:
    void exposeEvent(QExposeEvent *) override
    {
        // An expose event also arrives when the window becomes hidden, and there is then nothing
        // to draw on.
        if (!isExposed())
            return;
        // The format must be set before create() to have effect. If creation fails the context
        // stays invalid, so the next expose tries again.
        if (!m_context.isValid()) {
            QSurfaceFormat format;
            format.setDepthBufferSize(24);
            m_context.setFormat(format);
            if (!m_context.create())
                return;
        }
        if (!m_context.makeCurrent(this))
            return;
        // The viewport is in device pixels: a side of 290 at a ratio of 2 becomes 580.
        const QSize size = this->size() * devicePixelRatio();
        glViewport(0, 0, size.width(), size.height());
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // qMax keeps a zero height from dividing. From a distance of 3, the unit sphere spans
        // about half the view's height.
        gluPerspective(70.0, double(size.width()) / double(qMax(1, size.height())), 0.1, 70.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0.0, 0.0, 3.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        const GLfloat ambient[] = { 0.0215f, 0.1745f, 0.0215f, 1.0f };
        const GLfloat diffuse[] = { 0.07568f, 0.61424f, 0.07568f, 1.0f };
        const GLfloat specular[] = { 0.633f, 0.727811f, 0.633f, 1.0f };
        glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glMaterialf(GL_FRONT, GL_SHININESS, 76.8f);
        GLUquadric *pQuadric = gluNewQuadric();
        gluSphere(pQuadric, 1.0, 32, 32);
        gluDeleteQuadric(pQuadric);
        m_context.swapBuffers(this);
        // Reported only after the swap, so the time includes drawing the frame and handing it
        // over.
        reportFirstFrame();
    }

private:
    QOpenGLContext m_context;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(640, 480);
    auto *pLayout = new QHBoxLayout(&window);
    // The container takes ownership of the sphere window.
    QWidget *pContainer = QWidget::createWindowContainer(new CSphereWindow, &window);
    pContainer->setFixedSize(290, 290);
    pLayout->addWidget(pContainer);
    pLayout->addWidget(new QLabel(QStringLiteral("Ambient"), &window));
    window.show();
    return QApplication::exec();
}
