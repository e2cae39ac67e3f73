// Where the program puts its controls: the program's own main window built a second time, in
// this test process, on the in-process simulator's four devices. It is hidden once it has
// started (no paint, no input reaches it); only its layout is asked. It lives on a thread of its own, so that it keeps pumping
// its messages while a journey waits, and it is made before the first program starts: its
// start-up broadcast and its tray icon never meet a program under test. A test that changed
// its layout leaves it to be made anew before the next test, which finds it as at start-up.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <gtest/gtest.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include "Companion.h"
#include "Journey.h"
#include "MainWnd.h"
#include "ProgramEntry.h"
#include "RegisteredMessages.h"
#include "ShellMessages.h"
#include "SimHid.h"
#include "XDisplay.h"

using namespace DuiLib;

// The program's choice of layout DPI for a monitor (the main window's layout code).
int ChooseLayoutDpi(int monitorWidth, int monitorHeight);

namespace journey {
namespace {

struct Request {
    std::function<void(CPaintManagerUI&, HWND)> work;
    bool done = false;
};

class Mirror {
public:
    static Mirror& Get() {
        static Mirror* mirror = new Mirror();  // ended by the environment below, never destroyed
        return *mirror;
    }

    // Starts the window's thread and waits until the window stands as the program's would
    // (shown by its first device scan and laid out for the monitor), then hides it.
    bool Start(std::string* why) {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_thread) {
            if (!m_wake) m_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            m_thread = CreateThread(nullptr, 0, [](void* p) -> DWORD { return static_cast<Mirror*>(p)->Run(); }, this, 0, nullptr);
        }
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_state != State::Starting; });
        if (m_state != State::Ready && why) *why = m_failure.empty() ? "the layout window did not come up in 60 s" : m_failure;
        return m_state == State::Ready;
    }

    // Ends a window that a test changed and makes a new one (no program runs between tests).
    void Renew() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_changedByTest) return;
        }
        Stop();
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_thread) CloseHandle(m_thread);
        m_thread = nullptr;
        m_requests.clear();
        m_state = State::Starting;
        m_stop = m_changedByTest = false;
        m_failure.clear();
    }

    void MarkChanged() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_changedByTest = true;
    }

    // Runs work on the window's thread and waits for it.
    bool Do(const std::function<void(CPaintManagerUI&, HWND)>& work) {
        if (!Start(nullptr)) return false;
        auto request = std::make_shared<Request>();
        request->work = work;
        std::unique_lock<std::mutex> lock(m_lock);
        m_requests.push_back(request);
        SetEvent(m_wake);
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return request->done || m_state != State::Ready; });
        return request->done;
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_thread || m_state == State::Stopped) return;
            m_stop = true;
            SetEvent(m_wake);
        }
        WaitForSingleObject(m_thread, 30000);
    }

private:
    enum class State { Starting, Ready, Failed, Stopped };

    void Finish(State state, const std::string& failure = "") {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state = state;
        m_failure = failure;
        m_changed.notify_all();
    }

    // A bounded run of the thread's messages (pages repaint every few milliseconds and never
    // empty the queue), then the requests.
    void Pump() {
        MSG msg;
        for (int taken = 0; taken < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++taken) {
            if (msg.message == WM_QUIT) continue;  // the window's shutdown posts it
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        MsgWaitForMultipleObjects(1, &m_wake, FALSE, 10, QS_ALLINPUT);
    }

    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
        DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > timeoutMs) return false;
            Pump();
        }
        return true;
    }

    DWORD Run() {
        CoInitialize(nullptr);
        static bool initialised = false;  // the process's resources, once for every window made
        if (!initialised) {
            CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
            InitResource();
            RegisterInstanceMessage();
            RegisterGuidMessages();
            RegisterProgramMessages();
            initialised = true;
        }
        // Its own user folder and audio-chip store; no companion program of its own.
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        // A new folder for each window made: what a test's changes wrote there is not the next one's start.
        std::wstring root = std::wstring(tmp) + L"quellon_journey_layout_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                            std::to_wstring(++m_windowsMade);
        CreateDirectoryW(root.c_str(), nullptr);
        SetEnvironmentVariableW(L"LOCALAPPDATA", root.c_str());
        SetEnvironmentVariableW(L"QUELLON_SIMCONF_DIR", root.c_str());
        SetCompanionProgramPath(root + L"\\no-companion.exe");
        SetCompanionFailureReporter([](const wchar_t*) {});
        SimInstall();
        SimReset();
        for (SimKind kind : {SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset})
            SimGetDevice(kind).PlugCable(true);

        auto* wnd = new CMainWnd();
        HWND hwnd = wnd->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
        if (!hwnd) {
            Finish(State::Failed, "the layout window was not created");
            return 0;
        }
        wnd->CenterWindow();
        // The window starts at its first paint, which hides it until the scan's first pass has
        // attached the devices; its start-up layout then gives it the size for the monitor's DPI.
        CPaintManagerUI& pm = *wnd->GetPaintManager();
        MONITORINFO monitor{sizeof(monitor)};
        GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
        int dpi = ChooseLayoutDpi(monitor.rcMonitor.right - monitor.rcMonitor.left, monitor.rcMonitor.bottom - monitor.rcMonitor.top);
        SIZE design = pm.GetInitSize();
        bool settled = PumpUntil([&] { return wnd->GetWorkerThread(WORKER_SLOT_DEVICE_SCAN) != nullptr; }, 30000) &&
                       PumpUntil(
                           [&] {
                               RECT c{};
                               GetClientRect(hwnd, &c);
                               CControlUI* strip = pm.FindControl(L"device_select_layout");
                               auto* tabs = strip ? static_cast<CContainerUI*>(strip->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
                               return IsWindowVisible(hwnd) && tabs && tabs->GetCount() == 4 && pm.GetDPI() == dpi &&
                                      c.right == MulDiv(design.cx, dpi, 96) && c.bottom == MulDiv(design.cy, dpi, 96);
                           },
                           30000);
        if (!settled) {
            Finish(State::Failed, "the layout window did not come up with four tabs at " + std::to_string(dpi) + " DPI");
        } else {
            ShowWindow(hwnd, SW_HIDE);
            NOTIFYICONDATAW icon{sizeof(icon)};
            icon.hWnd = hwnd;
            icon.uID = 1;
            Shell_NotifyIconW(NIM_DELETE, &icon);
            Finish(State::Ready);
        }
        for (;;) {
            std::shared_ptr<Request> request;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_stop) break;
                if (!m_requests.empty()) {
                    request = m_requests.front();
                    m_requests.pop_front();
                }
            }
            if (!request) {
                Pump();
                continue;
            }
            request->work(pm, hwnd);
            std::lock_guard<std::mutex> lock(m_lock);
            request->done = true;
            m_changed.notify_all();
        }
        DestroyWindow(hwnd);
        PumpUntil([] { return false; }, 200);
        delete wnd;
        SimReset();
        SimUninstall();
        Finish(State::Stopped);
        return 0;
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Request>> m_requests;
    HANDLE m_thread = nullptr, m_wake = nullptr;
    State m_state = State::Starting;
    std::string m_failure;
    bool m_stop = false, m_changedByTest = false;
    int m_windowsMade = 0;
};

// The window is made before the first test (so before the first program) and ended after the last.
class MirrorEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!xdisplay::Available()) return;  // the journeys skip
        std::string why;
        if (!Mirror::Get().Start(&why)) ADD_FAILURE() << why;
    }
    void TearDown() override { Mirror::Get().Stop(); }
};

class MirrorRenewal : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::string why;
        if (!xdisplay::Available()) return;
        Mirror::Get().Renew();
        if (!Mirror::Get().Start(&why)) ADD_FAILURE() << why;
    }
};

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; *text; ++text) out += *text < 128 ? (char)*text : '?';
    return out;
}

// Lays the window out as its next paint would (a second pass when a scroll bar came or went).
void Relayout(CPaintManagerUI& pm, HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (CControlUI* root = pm.GetRoot())
        for (int pass = 0; pass < 2; ++pass) root->SetPos(client, false);
}

struct NameSearch {
    const wchar_t* name;
    int skip;  // shown controls of the name still to pass over
};

CControlUI* CALLBACK ByName(CControlUI* control, LPVOID data) {
    auto* search = static_cast<NameSearch*>(data);
    if (wcscmp(control->GetName().GetData(), search->name) != 0) return nullptr;
    return search->skip-- == 0 ? control : nullptr;
}

// The nth control of that name on the visible path from the root, in tree order (names
// repeat: across the pages, and in each tab of the strip).
CControlUI* Shown(CPaintManagerUI& pm, const wchar_t* name, int nth = 0) {
    NameSearch search{name, nth};
    return pm.GetRoot() ? pm.GetRoot()->FindControl(ByName, &search, UIFIND_VISIBLE) : nullptr;
}

// The part of the control that its containers let be seen.
RECT SeenPart(CControlUI* control) {
    RECT seen = control->GetPos();
    for (CControlUI* up = control->GetParent(); up; up = up->GetParent()) {
        RECT box = up->GetPos();
        IntersectRect(&seen, &seen, &box);
    }
    return seen;
}

}  // namespace

[[maybe_unused]] const ::testing::Environment* const kLayoutEnvironment = ::testing::AddGlobalTestEnvironment(new MirrorEnvironment);
[[maybe_unused]] const bool kLayoutRenewal = (::testing::UnitTest::GetInstance()->listeners().Append(new MirrorRenewal), true);

bool Layout::Follow(const std::function<void(DuiLib::CPaintManagerUI&)>& change) {
    Mirror::Get().MarkChanged();
    bool done = Mirror::Get().Do([&](CPaintManagerUI& pm, HWND hwnd) {
        change(pm);
        Relayout(pm, hwnd);
    });
    EXPECT_TRUE(done) << "the layout window did not take the change";
    return done;
}

bool Layout::FollowSelect(const wchar_t* name, int nth) {
    bool found = false;
    Follow([&](CPaintManagerUI& pm) {
        CControlUI* c = Shown(pm, name, nth);
        auto* option = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
        if ((found = option != nullptr)) option->Selected(true);
    });
    EXPECT_TRUE(found) << "no option '" << Narrow(name) << "' shown in the main window";
    return found;
}

bool Layout::FollowItem(const wchar_t* name, int index) {
    bool found = false;
    Follow([&](CPaintManagerUI& pm) {
        CControlUI* c = Shown(pm, name);
        auto* list = c ? dynamic_cast<IListOwnerUI*>(c) : nullptr;
        if ((found = list != nullptr)) list->SelectItem(index, false, true);
    });
    EXPECT_TRUE(found) << "no list '" << Narrow(name) << "' shown in the main window";
    return found;
}

bool Layout::FollowRow(const wchar_t* name, int row) {
    bool found = false;
    Follow([&](CPaintManagerUI& pm) {
        CControlUI* c = Shown(pm, name);
        auto* list = c ? dynamic_cast<IListOwnerUI*>(c) : nullptr;
        auto* items = c ? static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
        if (!list || !items) return;
        for (int i = 0, shown = 0; i < items->GetCount() && !found; ++i) {
            if (!items->GetItemAt(i)->IsVisible() || shown++ != row) continue;
            found = true;
            list->SelectItem(i, false, true);
        }
    });
    EXPECT_TRUE(found) << "no list '" << Narrow(name) << "' with a shown row " << row << " in the main window";
    return found;
}

bool Layout::FollowControl(const wchar_t* name, const std::function<void(CControlUI&)>& change, int nth) {
    bool found = false;
    Follow([&](CPaintManagerUI& pm) {
        if (CControlUI* c = Shown(pm, name, nth)) {
            found = true;
            change(*c);
        }
    });
    EXPECT_TRUE(found) << "no control '" << Narrow(name) << "' (number " << nth + 1 << " of the name) shown in the main window";
    return found;
}

bool Layout::SliderThumb(const wchar_t* name, int value, SIZE client, RECT& out) {
    RECT track{};
    if (!Find(name, client, track)) return false;
    bool found = false;
    Follow([&](CPaintManagerUI& pm) {
        CControlUI* c = Shown(pm, name);
        auto* slider = c ? static_cast<CSliderUI*>(c->GetInterface(DUI_CTR_SLIDER)) : nullptr;
        if (!(found = slider != nullptr)) return;
        int was = slider->GetValue();
        slider->SetValue(value);
        out = slider->GetThumbRect();
        slider->SetValue(was);
    });
    EXPECT_TRUE(found) << "'" << Narrow(name) << "' is no slider";
    return found;
}

void Layout::DropTrayIcon() {
    Mirror::Get().Do([](CPaintManagerUI&, HWND hwnd) {
        NOTIFYICONDATAW icon{sizeof(icon)};
        icon.hWnd = hwnd;
        icon.uID = 1;
        Shell_NotifyIconW(NIM_DELETE, &icon);
    });
}

SIZE Layout::ClientSize() {
    SIZE size{};
    Mirror::Get().Do([&](CPaintManagerUI&, HWND hwnd) {
        RECT c{};
        GetClientRect(hwnd, &c);
        size = SIZE{c.right, c.bottom};
    });
    return size;
}

int Layout::ItemIndex(const wchar_t* name) {
    int index = -1;
    Follow([&](CPaintManagerUI& pm) {
        CControlUI* c = Shown(pm, name);
        if (auto* list = c ? dynamic_cast<IListOwnerUI*>(c) : nullptr) index = list->GetCurSel();
    });
    EXPECT_GE(index, 0) << "no list '" << Narrow(name) << "' with a selection shown in the main window";
    return index;
}

bool Layout::Find(const wchar_t* name, SIZE client, RECT& out, int nth) {
    bool found = false;
    SIZE own{};
    RECT seen{};
    bool done = Mirror::Get().Do([&](CPaintManagerUI& pm, HWND hwnd) {
        RECT c{};
        GetClientRect(hwnd, &c);
        own = SIZE{c.right - c.left, c.bottom - c.top};
        if (own.cx != client.cx || own.cy != client.cy) return;
        Relayout(pm, hwnd);
        if (CControlUI* control = Shown(pm, name, nth)) {
            found = true;
            out = control->GetPos();
            seen = SeenPart(control);
        }
    });
    if (!done) {
        ADD_FAILURE() << "the layout window did not answer for '" << Narrow(name) << "'";
    } else if (own.cx != client.cx || own.cy != client.cy) {
        ADD_FAILURE() << "the layout window is " << own.cx << "x" << own.cy << ", the program's " << client.cx << "x"
                      << client.cy << ": no place for '" << Narrow(name) << "'";
    } else if (!found) {
        ADD_FAILURE() << "no control '" << Narrow(name) << "' (number " << nth + 1 << " of the name) shown in the main window";
    } else if (seen.right - seen.left < (out.right - out.left + 1) / 2 || seen.bottom - seen.top < (out.bottom - out.top + 1) / 2) {
        // Less than half of it can be seen: it lies below or beside what its page shows.
        ADD_FAILURE() << "the control '" << Narrow(name) << "' at " << out.left << "," << out.top << " - " << out.right << ","
                      << out.bottom << " is cut off by its containers (seen: " << seen.left << "," << seen.top << " - "
                      << seen.right << "," << seen.bottom << ")";
        return false;
    }
    return done && found;
}

}  // namespace journey
