#include <QtGlobal>

#ifdef Q_OS_WIN

// Windows: the running copy keeps a hidden window of a class named after the
// program; a refused copy finds it and sends it one registered message. The
// answer of the message is the acknowledgement. Plain Win32, so the program
// needs no network module for it.

#include "platform/onecopy/ForwardChannel.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <windows.h>

namespace zova {

namespace {

// Returned by the running copy's window procedure: anything else (0 from a
// window that does not know the message) is no answer.
constexpr LRESULT RaiseAnswer = 0x5A4F5641; // "ZOVA"
// Between attempts to reach a copy that holds the mutex but has no window
// yet (it started a moment ago).
constexpr int FindRetryMs = 25;

UINT RaiseMessage()
{
    static const UINT message = RegisterWindowMessageW(L"fr.gasperindo.zova.ComeForward");
    return message;
}

class WinChannel;

LRESULT CALLBACK ChannelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class WinChannel : public ForwardChannel {
public:
    WinChannel(const QString &name, ChannelHolder holder)
        : m_className((holder == ChannelHolder::RefusalMessage ? QStringLiteral("%1_Message")
                                                               : QStringLiteral("%1_ComeForward"))
                          .arg(name))
        , m_holder(holder)
    {
    }
    ~WinChannel() override { close(); }

    Opened open(std::function<void()> request) override
    {
        // Any number of refusal messages may answer (the one found first
        // does); only one running copy.
        if (m_holder == ChannelHolder::RunningCopy && FindWindowW(classNameW(), nullptr))
            return Opened::TakenByLive;
        m_request = std::move(request);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ChannelProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = classNameW();
        if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return Opened::Unavailable;
        // A top-level window that is never shown: FindWindow sees it, the
        // taskbar does not (message-only windows are not found by class).
        m_window = CreateWindowExW(WS_EX_TOOLWINDOW, classNameW(), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        if (!m_window)
            return Opened::Unavailable;
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return Opened::Answering;
    }

    void close() override
    {
        if (m_window) {
            SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
            DestroyWindow(m_window);
            m_window = nullptr;
            UnregisterClassW(classNameW(), GetModuleHandleW(nullptr));
        }
    }

    bool ask(int timeoutMs, bool waitForHolder) override
    {
        const QDeadlineTimer deadline(qMax(0, timeoutMs));
        for (;;) {
            if (HWND target = FindWindowW(classNameW(), nullptr)) {
                // This copy was started by the player and so may hand the
                // foreground on; without that, Windows only flashes the
                // running copy's taskbar button.
                DWORD pid = 0;
                GetWindowThreadProcessId(target, &pid);
                if (pid)
                    AllowSetForegroundWindow(pid);
                DWORD_PTR answer = 0;
                const UINT waitMs = UINT(qMax<qint64>(1, deadline.remainingTime()));
                if (SendMessageTimeoutW(target, RaiseMessage(), 0, 0, SMTO_ABORTIFHUNG, waitMs, &answer))
                    return LRESULT(answer) == RaiseAnswer;
                return false;
            }
            if (!waitForHolder || deadline.hasExpired())
                return false;
            QThread::msleep(ulong(qMin<qint64>(FindRetryMs, deadline.remainingTime())));
        }
    }

    QString address() const override { return m_className; }

    LRESULT handle(UINT msg)
    {
        if (msg != RaiseMessage())
            return 0;
        // Answer first, so the asking copy can end at once; the window work
        // follows from the event loop.
        QTimer::singleShot(0, [request = m_request] {
            if (request)
                request();
        });
        return RaiseAnswer;
    }

private:
    const wchar_t *classNameW() const { return reinterpret_cast<const wchar_t *>(m_className.utf16()); }

    QString m_className;
    ChannelHolder m_holder;
    HWND m_window = nullptr;
    std::function<void()> m_request;
};

LRESULT CALLBACK ChannelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == RaiseMessage())
        if (auto *channel = reinterpret_cast<WinChannel *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            return channel->handle(msg);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

std::unique_ptr<ForwardChannel> MakeForwardChannel(const QString &name, ChannelHolder holder)
{
    return std::make_unique<WinChannel>(name, holder);
}

} // namespace zova

#endif // Q_OS_WIN
