// The yardstick for Velmora at rest: the least a Qt Widgets program takes to show a
// number in the tray. It docks a 60x22 widget in the X11 tray with the XEmbed system tray
// protocol and repaints a counter in it once a second through Qt's backing store, as a
// plain QWidget does. Nothing else: no settings, no session bus, no plug-ins.
//
//   <build>/bench/bench_tray_reference          (its window is titled "Reference")
//   BENCH_TRAY_STILL=1 <build>/bench/bench_tray_reference   (titled "Still": it wakes once
//       a second and draws nothing, the floor any Qt program with a one-second timer costs)
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, std::uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

class Counter : public QWidget
{
public:
    explicit Counter(bool still)
    {
        setWindowTitle(still ? QStringLiteral("Still") : QStringLiteral("Reference"));
        setFixedSize(60, 22);
        _tick.setInterval(1000);
        connect(&_tick, &QTimer::timeout, this, [this, still] {
            ++_count;
            if (!still)
                update();
        });
        _tick.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(40, 40, 40));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(_count));
    }

private:
    QTimer _tick;
    int _count = 0;
};

// Asks the tray manager of the default screen to take the window in (XEmbed, mapped).
bool dock(QWidget& widget)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const auto window = xcb_window_t(widget.winId());
    const std::uint32_t info[2] = {0, 1}; // version 0, XEMBED_MAPPED
    const xcb_atom_t xembedInfo = atom(c, "_XEMBED_INFO");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, xembedInfo, xembedInfo, 32, 2, info);

    const xcb_atom_t selection = atom(c, "_NET_SYSTEM_TRAY_S0");
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(owner);
    if (manager == XCB_WINDOW_NONE)
        return false;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = manager;
    message.type = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 0; // SYSTEM_TRAY_REQUEST_DOCK
    message.data.data32[2] = window;
    xcb_send_event(c, false, manager, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Counter counter(qEnvironmentVariableIsSet("BENCH_TRAY_STILL"));
    if (!dock(counter)) {
        std::fprintf(stderr, "bench_tray_reference: no X11 system tray to dock in\n");
        return 1;
    }
    // Qt paints only a widget it shows; the tray has reparented it by now or will.
    counter.show();
    return app.exec();
}
