/*
 * Turns device commands into 64-byte request and answer packets and runs them over the wired or
 * the 2.4 GHz record. Commands end either in RunChunked, which splits a transfer into addressed
 * packets, or in a single-packet exchange; both go through Transact, except that light frames use
 * the shorter TransactQuiet. The command locks are taken before the I/O lock, which covers one
 * write and its reads. Transact also raises a busy flag and a serial number, and light frames
 * compare these to drop their chunks while a command is at work. An interface must be opened
 * first, since without one an exchange gives no answer.
 */
#include "HidCommandChannel.h"
#include "DebugOutput.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include "DeviceIds.h"

namespace {

// Where the command byte stands in a request and its answer.
constexpr int kCommandOffset = offsetof(HidCommandPacket, command);

const wchar_t kDumpFormat[] =
    L"%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x  "
    L"%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x";

void DumpLine(const BYTE* b) {
    DebugOutputFormat(kDumpFormat, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                      b[13], b[14], b[15], b[16], b[17], b[18], b[19], b[20], b[21], b[22], b[23], b[24], b[25],
                      b[26], b[27], b[28], b[29], b[30], b[31]);
}

} // namespace

// The packet must have 64 readable bytes, as DumpLine takes 32 from each half; the callers here
// pass full-size local arrays.
void DumpHidPacket(const wchar_t* title, const BYTE* packet) {
    DebugOutput(title);
    DumpLine(packet);
    DumpLine(packet + 32);
}

CHidCommandChannel::CHidCommandChannel()
    : m_maxDataLength(HID_MAX_DATA_LENGTH), m_busy(0), m_isOpen(FALSE), m_sameMode(FALSE), m_is24G(FALSE),
      m_chunkSize(HID_CHUNK_24G), m_commandSerial(0) {}

CHidCommandChannel::~CHidCommandChannel() {
    // The flag goes down first, so an exchange that starts now turns back before it reaches a
    // record being closed.
    m_isOpen = FALSE;
    m_wiredDevice.Close();
    m_wirelessDevice.Close();
}

// A failed open leaves the open flag and link mode as they were. When both records are opened, the
// later one decides the mode, and with it the record, time-out and chunk size that commands use.
BOOL CHidCommandChannel::OpenInterface(const wchar_t* path, BOOL receiver) {
    CSingleLock io(&m_ioLock, TRUE);
    HidDevice& device = receiver ? m_wirelessDevice : m_wiredDevice;
    if (!device.Open(path, HID_OPEN_READ_WRITE)) return FALSE;
    m_isOpen = TRUE;
    SetLinkMode(receiver ? HID_LINK_24G : HID_LINK_WIRED);
    return TRUE;
}

void CHidCommandChannel::CloseInterfaces() {
    m_isOpen = FALSE;
    m_wiredDevice.Close();
    m_wirelessDevice.Close();
}

// Mode and chunk size change together because ActiveDevice and ActiveTimeout go by the mode while
// the commands pass the chunk size on to RunChunked.
void CHidCommandChannel::SetLinkMode(int mode) {
    if (mode == HID_LINK_24G) {
        m_is24G = TRUE;
        m_chunkSize = HID_CHUNK_24G;
    } else {
        m_is24G = FALSE;
        m_chunkSize = HID_CHUNK_WIRED;
    }
}

int CHidCommandChannel::SetMaxLength(int length) {
    // A refused length leaves the earlier one in force; 0 is accepted and makes the transfers
    // sized by it send nothing.
    if (length > HID_MAX_DATA_LENGTH || length < 0) return 0;
    m_maxDataLength = (USHORT)length;
    return 1;
}

// ---- transactions ------------------------------------------------------------------------

// Each exchange keeps the I/O lock from its write to its last read. The light frames may come
// from another thread than the commands: were the lock let go between the write and the read,
// a frame's request could go out between a command's request and its answer, and each reader
// would take the other's answer (the frame reader compares no command byte).
int CHidCommandChannel::Transact(const BYTE* request, int requestLength, BYTE* answer, int answerLength,
                                 int* bytesRead) {
    // Busy and the serial are raised before the I/O lock is taken, so light frames already give
    // way while this command is still waiting for the line.
    m_busy = 1;
    InterlockedIncrement(&m_commandSerial);
    int result = HID_RESULT_NO_ANSWER;
    if (bytesRead) *bytesRead = 0;
    if (m_isOpen) {
        BYTE report[HID_PACKET_SIZE] = {};
        if (request && requestLength > 0) memcpy(report, request, std::min(requestLength, HID_PACKET_SIZE));
        DumpHidPacket(L"命令", report);
        HidDevice& device = ActiveDevice();
        DWORD timeout = ActiveTimeout();
        CSingleLock io(&m_ioLock, TRUE);
        if (!device.WriteWithTimeout(report, HID_PACKET_SIZE, nullptr, timeout)) {
            result = HID_RESULT_WRITE_FAILED;
        } else {
            BYTE received[HID_PACKET_SIZE] = {};
            DWORD count = 0;
            // The second read lets one stale answer pass, such as a late one to an earlier
            // command. Each read has its own time-out, so a wired exchange can last about 3 s (one
            // write and two reads of 1000 ms) and a 2.4 GHz one about 15 s.
            for (int attempt = 0; attempt < 2; ++attempt) {
                DWORD n = 0;
                BOOL got = device.ReadWithTimeout(received, HID_PACKET_SIZE, &n, timeout);
                if (got && received[kCommandOffset] == report[kCommandOffset]) {
                    result = HID_RESULT_OK;
                    count = n;
                    break;
                }
                // This test comes after the match above, so the answer to an online query itself
                // counts as OK and its data is judged by QueryOnlineAnswer; only for other
                // commands does 0xAA mean that the device is out of reach.
                if (got && m_is24G && received[kCommandOffset] == HID_CMD_ONLINE) {
                    result = HID_RESULT_OFFLINE;
                    count = n;
                    break;
                }
                // An answer to another command is no answer to this one.
                result = HID_RESULT_NO_ANSWER;
            }
            // The exchange is complete and the rest works on local copies, so the line is freed
            // before the debug output.
            io.Unlock();
            BYTE shown[HID_PACKET_SIZE] = {};
            memcpy(shown, received, HID_PACKET_SIZE);
            DumpHidPacket(L"返回", shown);
            // An offline answer is handed over as well. After no answer or a failed write the
            // caller's buffer keeps its old contents and the byte count stays 0.
            if (result != HID_RESULT_NO_ANSWER && answer && answerLength > 0) {
                memset(answer, 0, answerLength);
                memcpy(answer, received, std::min(answerLength, HID_PACKET_SIZE));
                if (bytesRead) *bytesRead = (int)count;
            }
        }
    }
    m_busy = 0;
    return result;
}

// Leaves the busy flag and the serial alone, because a frame that raised them would make frames,
// its own later chunks included, look overtaken by a command. It always uses the wired record;
// RunChunked skips frames over 2.4 GHz before they get here.
int CHidCommandChannel::TransactQuiet(const BYTE* request, int requestLength, BYTE* answer, int answerLength,
                                      int* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!m_isOpen) return HID_RESULT_NO_ANSWER;
    BYTE report[HID_PACKET_SIZE] = {};
    if (request && requestLength > 0) memcpy(report, request, std::min(requestLength, HID_PACKET_SIZE));
    BYTE received[HID_PACKET_SIZE] = {};
    DWORD n = 0;
    {
        CSingleLock io(&m_ioLock, TRUE);
        if (!m_wiredDevice.WriteWithTimeout(report, HID_PACKET_SIZE, nullptr, HID_WIRED_TIMEOUT_MS))
            return HID_RESULT_WRITE_FAILED;
        if (!m_wiredDevice.ReadWithTimeout(received, HID_PACKET_SIZE, &n, HID_WIRED_TIMEOUT_MS))
            return HID_RESULT_NO_ANSWER;
    }
    if (answer && answerLength > 0) {
        memset(answer, 0, answerLength);
        memcpy(answer, received, std::min(answerLength, HID_PACKET_SIZE));
    }
    if (bytesRead) *bytesRead = (int)n;
    return HID_RESULT_OK;
}

// ---- commands ----------------------------------------------------------------------------

namespace {

// Only 0xFF and 0xFE count as refusals; any other status byte passes as success.
int StatusResult(const HidCommandPacket& answer) {
    if (answer.status == HID_STATUS_FAILED_FF) return HID_RESULT_STATUS_FF;
    if (answer.status == HID_STATUS_FAILED_FE) return HID_RESULT_STATUS_FE;
    return HID_RESULT_OK;
}

HidCommandPacket RequestFor(BYTE command) {
    HidCommandPacket packet = {};
    packet.reportId = QUELLON_COMMAND_REPORT_ID;
    packet.command = command;
    packet.status = 0;
    return packet;
}

} // namespace

// Sends one packet per chunk and stops at the first failure, so out then holds just the chunks
// before it. With 34 bytes in chunks of 24, the first packet has length 24 at address 0 and the
// second length 10 at address 24. A count of 0 sends nothing and returns OK, which is what the
// wrappers below rely on when they are given a null buffer.
int CHidCommandChannel::RunChunked(BYTE command, const BYTE* data, BYTE* out, int count, int baseAddress,
                                   int chunkSize, ChunkMode mode, LONG frameSerial) {
    // The request is cleared once: a short last chunk still carries the previous chunk's bytes
    // beyond its length, as the device has always received them.
    HidCommandPacket packet = RequestFor(command);
    if (chunkSize <= 0) chunkSize = HID_CHUNK_24G;
    // A chunk may not exceed the packet's data array, or the copies below would run past it.
    if (chunkSize > HID_PACKET_DATA_SIZE) chunkSize = HID_PACKET_DATA_SIZE;
    // The lock is taken anew for each chunk, so another command can get its turn between two
    // chunks of a long transfer.
    CCriticalSection& cs = mode == ChunkMode::Transaction ? m_transactionLock : m_lightLock;
    for (int offset = 0; offset < count; offset += chunkSize) {
        int len = std::min(chunkSize, count - offset);
        packet.length = (BYTE)len;
        packet.SetAddress(baseAddress + offset);
        if (data) memcpy(packet.data, data + offset, len);
        // The sum covers length, address and data, so it has to be set after them and again for
        // each chunk.
        HidPacketSetChecksum(packet.Bytes());
        HidCommandPacket answer = {};
        int result;
        if (mode == ChunkMode::LightFrame) {
            // A frame keeps out of a command's exchanges, and out of the commands that began
            // after the frame was made: their sequence (begin, writes, end) stays whole.
            if (m_busy || m_commandSerial != frameSerial) {
                DebugOutput(L"放弃灯光数据");
                // Once the serial has moved on, every later chunk of this frame is dropped too,
                // and the call still returns OK.
                continue;
            }
            if (m_is24G) continue;
            CSingleLock guard(&cs, TRUE);
            result = TransactQuiet(packet.Bytes(), HID_PACKET_SIZE, answer.Bytes(), HID_PACKET_SIZE, nullptr);
        } else {
            CSingleLock guard(&cs, TRUE);
            result = Transact(packet.Bytes(), HID_PACKET_SIZE, answer.Bytes(), HID_PACKET_SIZE, nullptr);
        }
        if (result != HID_RESULT_OK) return result;
        int status = StatusResult(answer);
        if (status != HID_RESULT_OK) return status;
        // Copies the length that was asked for; the length byte of the answer is not consulted.
        if (out) memcpy(out + offset, answer.data, len);
    }
    return HID_RESULT_OK;
}

// Exchange for commands that fit in one packet. The answer is copied out before the result is
// checked, so after a failure without an answer the caller gets an all-zero packet.
int CHidCommandChannel::SendSingle(BYTE command, BYTE length, int address, HidCommandPacket* answerOut) {
    HidCommandPacket packet = RequestFor(command);
    packet.length = length;
    packet.SetAddress(address);
    HidPacketSetChecksum(packet.Bytes());
    HidCommandPacket answer = {};
    int result;
    {
        CSingleLock guard(&m_transactionLock, TRUE);
        result = Transact(packet.Bytes(), HID_PACKET_SIZE, answer.Bytes(), HID_PACKET_SIZE, nullptr);
    }
    if (answerOut) *answerOut = answer;
    if (result != HID_RESULT_OK) return result;
    return StatusResult(answer);
}

int CHidCommandChannel::BeginConfig() { return SendSingle(HID_CMD_BEGIN_CONFIG, 0, 0, nullptr); }

int CHidCommandChannel::EndConfig() {
    Sleep(HID_END_CONFIG_DELAY_MS);
    return SendSingle(HID_CMD_END_CONFIG, 0, 0, nullptr);
}

int CHidCommandChannel::EnterSoftwareLighting() { return SendSingle(HID_CMD_SOFTWARE_LIGHTING, 0, 0, nullptr); }

// Collects into a local record, so a failure in the second 2.4 GHz chunk leaves the caller's
// buffer untouched. Wired, the 34 bytes fit in one chunk.
int CHidCommandChannel::ReadDeviceInfo(BYTE* info) {
    BYTE record[DEVICE_INFO_SIZE] = {};
    int result = RunChunked(HID_CMD_DEVICE_INFO, nullptr, record, DEVICE_INFO_SIZE, 0, m_chunkSize);
    if (result == HID_RESULT_OK && info) memcpy(info, record, DEVICE_INFO_SIZE);
    return result;
}

// Any bank but 0 is refused before anything is sent. A table of 512 bytes takes 10 wired packets
// (9 of 56 bytes and one of 8) or 22 over 2.4 GHz (21 of 24 and one of 8).
int CHidCommandChannel::WriteKeyTable(const BYTE* table, int bank) {
    if (bank != 0) return HID_RESULT_BAD_BANK;
    return RunChunked(HID_CMD_KEY_TABLE, table, nullptr, table ? m_maxDataLength : 0, bank * 512, m_chunkSize);
}

int CHidCommandChannel::WriteMacroData(const BYTE* data, int count) {
    return RunChunked(HID_CMD_MACRO_DATA, data, nullptr, data ? count : 0, 0, m_chunkSize);
}

int CHidCommandChannel::WriteShootData(const BYTE* data, int count) {
    return RunChunked(HID_CMD_SHOOT_DATA, data, nullptr, data ? count : 0, 0, HID_CHUNK_WIRED);
}

int CHidCommandChannel::ReadLedLayout(BYTE* buffer) {
    return RunChunked(HID_CMD_LED_LAYOUT, nullptr, buffer, buffer ? m_maxDataLength : 0, 0, m_chunkSize);
}

// With the default length of 512 this reads 170 bytes, the division being rounded down.
int CHidCommandChannel::ReadKeyMap(BYTE* buffer) {
    return RunChunked(HID_CMD_KEY_MAP, nullptr, buffer, buffer ? m_maxDataLength / 3 : 0, 0, m_chunkSize);
}

// Writes from address index * stride, so index 2 with stride 100 starts at 200. Light mode changes
// only the lock: the exchange is still a full Transact, so it too makes running light frames drop
// their chunks.
int CHidCommandChannel::WriteKeyColours(const BYTE* data, int count, int index, int stride) {
    return RunChunked(HID_CMD_KEY_COLOURS, data, nullptr, data ? count : 0, index * stride, m_chunkSize,
                      ChunkMode::Light);
}

// Takes the serial at the time of the call, so only commands begun from here on make the frame
// stale.
int CHidCommandChannel::StreamLightFrame(const BYTE* data, int count) {
    return StreamLightFrame(data, count, CommandSerial());
}

int CHidCommandChannel::StreamLightFrame(const BYTE* data, int count, LONG madeAtSerial) {
    return RunChunked(HID_CMD_LIGHT_FRAME, data, nullptr, data ? count : 0, 0, m_chunkSize, ChunkMode::LightFrame,
                      madeAtSerial);
}

int CHidCommandChannel::WriteBlock(const BYTE* data, int count, int address) {
    return RunChunked(HID_CMD_WRITE_BLOCK, data, nullptr, data ? count : 0, address, m_chunkSize);
}

int CHidCommandChannel::ReadBlock(BYTE* buffer, int count, int address) {
    return RunChunked(HID_CMD_READ_BLOCK, nullptr, buffer, buffer ? count : 0, address, m_chunkSize);
}

int CHidCommandChannel::ReadStatus(BYTE* buffer, int count, int address) {
    // One packet carries at most 56 data bytes; more cannot come back in one answer.
    if (count > HID_PACKET_DATA_SIZE) count = HID_PACKET_DATA_SIZE;
    // A negative count becomes 0, since it would otherwise turn into a huge size in the copy
    // below.
    if (count < 0) count = 0;
    HidCommandPacket answer = {};
    int result = SendSingle(HID_CMD_STATUS, (BYTE)count, address, &answer);
    if (result == HID_RESULT_OK && buffer) memcpy(buffer, answer.data, count);
    return result;
}

BOOL CHidCommandChannel::QueryOnline() { return QueryOnlineAnswer() == OnlineAnswer::Online; }

// Wired mode is reported online without any traffic. Otherwise this does its own exchange instead
// of SendSingle, because it needs the transport result and the refusal status separately.
CHidCommandChannel::OnlineAnswer CHidCommandChannel::QueryOnlineAnswer() {
    if (!m_is24G) return OnlineAnswer::Online;
    HidCommandPacket answer = {};
    HidCommandPacket packet = RequestFor(HID_CMD_ONLINE);
    HidPacketSetChecksum(packet.Bytes());
    int result;
    {
        CSingleLock guard(&m_transactionLock, TRUE);
        result = Transact(packet.Bytes(), HID_PACKET_SIZE, answer.Bytes(), HID_PACKET_SIZE, nullptr);
    }
    if (result == HID_RESULT_OK && StatusResult(answer) == HID_RESULT_OK && answer.data[0] == HID_ONLINE_ANSWER)
        return OnlineAnswer::Online;
    // The receiver did reply in the first two cases, so a refusal status or a first data byte
    // other than 0xFF means Offline; a failed write or a missing answer means NoAnswer.
    return result == HID_RESULT_OK || result == HID_RESULT_OFFLINE ? OnlineAnswer::Offline : OnlineAnswer::NoAnswer;
}
