// The simulated devices seen and driven from another process (see SimHid.h, SimStartStateFolder).
//
// One thread polls the folder: it carries out the command files it finds, in the order of their
// names, and whenever something changed it replaces state.txt whole (a temporary file, then a
// rename) and appends the new packets to packets-<device>.txt. A reader therefore always sees a
// complete state; it waits for the state it expects, never for a while.
#include "SimInternal.h"
#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct Locked {
    Locked() { EnterCriticalSection(&SimLock()); }
    ~Locked() { LeaveCriticalSection(&SimLock()); }
};

const char* const kKindNames[4] = {"keyboard", "mouse", "mousepad", "headset"};
constexpr DWORD kPollMs = 20;
constexpr DWORD kMinWriteGapMs = 100; // a device streaming its lights changes all the time

struct Folder {
    std::wstring path;
    unsigned long long stamp = 0;
    unsigned long long commandsDone = 0;
    unsigned long long packetsWritten[4] = {};
    std::string lastDigest;
    DWORD lastWrite = 0;
};

bool KindByName(const std::string& name, SimKind& kind) {
    for (int i = 0; i < 4; ++i)
        if (name == kKindNames[i]) return kind = (SimKind)i, true;
    return false;
}

void AppendHex(std::string& out, const BYTE* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    out.reserve(out.size() + 2 * n);
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
}

void AppendArea(std::string& out, const char* name, const std::vector<BYTE>& mem, size_t length) {
    out += "area ";
    out += name;
    out += ' ';
    AppendHex(out, mem.data(), std::min(length, mem.size()));
    out += '\n';
}

std::string ReadWhole(const std::wstring& path) {
    std::string text;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return text;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got) text.append(buf, got);
    CloseHandle(f);
    return text;
}

bool WriteAll(HANDLE f, const std::string& text) {
    DWORD put = 0;
    return text.empty() || (WriteFile(f, text.data(), (DWORD)text.size(), &put, nullptr) && put == text.size());
}

// One command line: "plug <device> cable|receiver 0|1", "online <device> 0|1",
// "consumer <device> <usage, hex> [cable|receiver]". Unknown lines are skipped.
void RunCommand(const std::string& line) {
    char verb[32] = "", device[32] = "", arg1[32] = "", arg2[32] = "";
    if (sscanf(line.c_str(), "%31s %31s %31s %31s", verb, device, arg1, arg2) < 3) return;
    SimKind kind;
    if (!KindByName(device, kind)) return;
    SimDevice& d = SimGetDevice(kind);
    std::string v = verb, a1 = arg1, a2 = arg2;
    if (v == "plug" && a1 == "cable") d.PlugCable(a2 == "1");
    else if (v == "plug" && a1 == "receiver") d.PlugReceiver(a2 == "1");
    else if (v == "online") d.SetOnline(a1 == "1");
    else if (v == "consumer") d.QueueConsumerReport((USHORT)strtoul(arg1, nullptr, 16), a2 == "receiver" ? SimLink::Receiver : SimLink::Cable);
}

// Command files are named command-<number>.txt; the number, in decimal, is what the state
// reports as done once the file's commands were carried out.
void RunCommandFiles(Folder& folder) {
    std::vector<std::pair<unsigned long long, std::wstring>> files;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder.path + L"\\command-*.txt").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        unsigned long long n = wcstoull(fd.cFileName + 8, nullptr, 10);
        files.push_back({n, fd.cFileName});
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    std::sort(files.begin(), files.end());
    for (auto& [n, name] : files) {
        std::wstring path = folder.path + L"\\" + name;
        std::string text = ReadWhole(path);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            RunCommand(text.substr(start, end - start));
            start = end + 1;
        }
        DeleteFileW(path.c_str());
        folder.commandsDone = std::max(folder.commandsDone, n);
    }
}

// Everything a reader may look at, and the packets not yet appended.
std::string DeviceState(Folder& folder, int k, std::string& packets) {
    SimDeviceState& s = SimState((SimKind)k);
    std::string out = "device ";
    out += kKindNames[k];
    char line[200];
    snprintf(line, sizeof(line), "\ncable %d\nreceiver %d\nonline %d\nsoftware-lighting %d\nbegin %d\nend %d\npackets %llu\n",
             s.cable, s.receiver, s.online, s.softwareLighting, s.beginCount, s.endCount, s.logged);
    out += line;
    AppendArea(out, "device-info", s.info, s.info.size());
    AppendArea(out, "settings", s.settings, s.settings.size());
    AppendArea(out, "key-table", s.keyTable, s.keyTable.size());
    AppendArea(out, "macro", s.macro, s.MacroCapacity());
    AppendArea(out, "recoil", s.recoil, s.recoil.size());
    AppendArea(out, "key-colours", s.keyColours, s.keyColours.size());
    AppendArea(out, "light-frame", s.lightFrame, s.lightFrame.size());
    AppendArea(out, "status", s.status, s.status.size());
    if (s.kind == SimKind::Headset) {
        for (int bank = 0; bank < 2; ++bank)
            for (int reg = 0; reg < 6; ++reg) {
                snprintf(line, sizeof(line), "headset-levels %d %02x ", bank, 0xAA + reg);
                out += line;
                AppendHex(out, s.headsetLevels[bank][reg], 7);
                out += '\n';
            }
    }
    out += "end-device\n";

    unsigned long long fresh = s.logged - folder.packetsWritten[k];
    size_t take = (size_t)std::min<unsigned long long>(fresh, s.log.size());
    for (size_t i = s.log.size() - take; i < s.log.size(); ++i) {
        const SimPacket& p = s.log[i];
        packets += p.direction == SimPacket::ToDevice ? "to " : p.direction == SimPacket::FromDevice ? "from " : "output ";
        packets += p.link == SimLink::Cable ? "cable " : "receiver ";
        AppendHex(packets, p.bytes.data(), p.bytes.size());
        packets += '\n';
    }
    return out;
}

bool ReplaceFile(const std::wstring& path, const std::string& text) {
    std::wstring tmp = path + L".tmp";
    HANDLE f = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(f, text);
    CloseHandle(f);
    return ok && MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool AppendFile(const std::wstring& path, const std::string& text) {
    if (text.empty()) return true;
    HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(f, text);
    CloseHandle(f);
    return ok;
}

// What changes with anything a reader may look at: memory changes only through requests,
// which the packet log counts.
std::string Digest(const Folder& folder) {
    std::string digest = std::to_string(folder.commandsDone);
    for (int k = 0; k < 4; ++k) {
        const SimDeviceState& s = SimState((SimKind)k);
        char part[80];
        snprintf(part, sizeof(part), " %d%d%d%d %llu", s.cable, s.receiver, s.online, s.softwareLighting, s.logged);
        digest += part;
    }
    return digest;
}

void WriteIfChanged(Folder& folder) {
    std::string digest, devices, packets[4];
    unsigned long long logged[4];
    {
        Locked l;
        digest = Digest(folder);
        if (digest == folder.lastDigest) return;
        if (!folder.lastDigest.empty() && GetTickCount() - folder.lastWrite < kMinWriteGapMs) return;
        for (int k = 0; k < 4; ++k) {
            devices += DeviceState(folder, k, packets[k]);
            logged[k] = SimState((SimKind)k).logged;
        }
    }
    // Packets first: a state that counts them is never ahead of the packet files.
    for (int k = 0; k < 4; ++k) {
        std::wstring name = L"\\packets-";
        name += std::wstring(kKindNames[k], kKindNames[k] + strlen(kKindNames[k]));
        if (!AppendFile(folder.path + name + L".txt", packets[k])) return;
        folder.packetsWritten[k] = logged[k];
    }
    char head[100];
    snprintf(head, sizeof(head), "quellon-sim-state 1\nstamp %llu\ncommands-done %llu\n", folder.stamp + 1, folder.commandsDone);
    // A reader may hold the file open for a moment: then the next pass writes it.
    if (!ReplaceFile(folder.path + L"\\state.txt", head + devices)) return;
    ++folder.stamp;
    folder.lastDigest = digest;
    folder.lastWrite = GetTickCount();
}

DWORD WINAPI StateFolderThread(void* param) {
    Folder& folder = *static_cast<Folder*>(param);
    for (;;) {
        RunCommandFiles(folder);
        WriteIfChanged(folder);
        Sleep(kPollMs);
    }
}

} // namespace

void SimStartStateFolder(const std::wstring& folder) {
    if (folder.empty()) return;
    CreateDirectoryW(folder.c_str(), nullptr);
    // Lives to the end of the process, as the devices do.
    Folder* f = new Folder();
    f->path = folder;
    while (!f->path.empty() && (f->path.back() == L'\\' || f->path.back() == L'/')) f->path.pop_back();
    if (HANDLE thread = CreateThread(nullptr, 0, StateFolderThread, f, 0, nullptr)) CloseHandle(thread);
}

void SimStartStateFolderFromEnvironment() {
    wchar_t value[MAX_PATH] = L"";
    DWORD n = GetEnvironmentVariableW(kSimStateFolderVariable, value, MAX_PATH);
    if (n > 0 && n < MAX_PATH) SimStartStateFolder(value);
}
