#include "HidCommandChannel.h"
#include "DebugOutput.h"
#include <algorithm>
#include <cstring>
#include "DeviceIds.h"

namespace {

constexpr DWORD kWiredTimeoutMs = 1000;

const wchar_t kDumpFormat[] =
    L"%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x  "
    L"%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x";

void DumpLine(const BYTE* b) {
    DebugOutputFormat(kDumpFormat, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                      b[13], b[14], b[15], b[16], b[17], b[18], b[19], b[20], b[21], b[22], b[23], b[24], b[25],
                      b[26], b[27], b[28], b[29], b[30], b[31]);
}

} // namespace

void DumpHidPacket(const wchar_t* title, const BYTE* packet) {
    DebugOutput(title);
    DumpLine(packet);
    DumpLine(packet + 32);
}

CHidCommandChannel::CHidCommandChannel()
    : m_maxDataLength(HID_MAX_DATA_LENGTH), m_busy(0), m_isOpen(FALSE), m_sameMode(FALSE), m_is24G(FALSE),
      m_chunkSize(HID_CHUNK_24G) {}

CHidCommandChannel::~CHidCommandChannel() {
    m_isOpen = FALSE;
    m_wiredDevice.Close();
    m_wirelessDevice.Close();
}

BOOL CHidCommandChannel::OpenInterface(const wchar_t* path, BOOL receiver) {
    CSingleLock io(&m_ioLock, TRUE);
    HidDevice& device = receiver ? m_wirelessDevice : m_wiredDevice;
    if (!device.Open(path, TRUE, TRUE, TRUE, FALSE)) return FALSE;
    m_isOpen = TRUE;
    SetLinkMode(receiver ? 2 : 1);
    return TRUE;
}

void CHidCommandChannel::CloseInterfaces() {
    m_isOpen = FALSE;
    m_wiredDevice.Close();
    m_wirelessDevice.Close();
}

void CHidCommandChannel::SetLinkMode(int mode) {
    if (mode == 2) {
        m_is24G = TRUE;
        m_chunkSize = HID_CHUNK_24G;
    } else {
        m_is24G = FALSE;
        m_chunkSize = HID_CHUNK_WIRED;
    }
}

int CHidCommandChannel::SetMaxLength(int length) {
    if (length > HID_MAX_DATA_LENGTH || length < 0) return 0;
    m_maxDataLength = (USHORT)length;
    return 1;
}

// ---- transactions ------------------------------------------------------------------------

int CHidCommandChannel::Transact(const BYTE* request, int requestLength, BYTE* answer, int answerLength,
                                 int* bytesRead) {
    m_busy = 1;
    int result = HID_RESULT_NO_ANSWER;
    if (bytesRead) *bytesRead = 0;
    if (m_isOpen) {
        BYTE report[HID_PACKET_SIZE] = {};
        if (request && requestLength > 0) memcpy(report, request, std::min(requestLength, HID_PACKET_SIZE));
        DumpHidPacket(L"命令", report);
        HidDevice& device = ActiveDevice();
        DWORD timeout = ActiveTimeout();
        BOOL written;
        {
            CSingleLock io(&m_ioLock, TRUE);
            written = device.WriteWithTimeout(report, HID_PACKET_SIZE, nullptr, timeout);
        }
        if (!written) {
            result = HID_RESULT_WRITE_FAILED;
        } else {
            BYTE received[HID_PACKET_SIZE] = {};
            DWORD count = 0;
            {
                CSingleLock io(&m_ioLock, TRUE);
                for (int attempt = 0; attempt < 2; ++attempt) {
                    DWORD n = 0;
                    BOOL got = device.ReadWithTimeout(received, HID_PACKET_SIZE, &n, timeout);
                    if (got && received[3] == report[3]) {
                        result = HID_RESULT_OK;
                        count = n;
                        break;
                    }
                    if (got && m_is24G && received[3] == HID_CMD_ONLINE) {
                        result = HID_RESULT_OFFLINE;
                        count = n;
                        break;
                    }
                    // An answer to another command is no answer to this one.
                    result = HID_RESULT_NO_ANSWER;
                }
            }
            BYTE shown[HID_PACKET_SIZE] = {};
            memcpy(shown, received, HID_PACKET_SIZE);
            DumpHidPacket(L"返回", shown);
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

int CHidCommandChannel::TransactQuiet(const BYTE* request, int requestLength, BYTE* answer, int answerLength,
                                      int* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!m_isOpen) return HID_RESULT_NO_ANSWER;
    BYTE report[HID_PACKET_SIZE] = {};
    if (request && requestLength > 0) memcpy(report, request, std::min(requestLength, HID_PACKET_SIZE));
    BOOL written;
    {
        CSingleLock io(&m_ioLock, TRUE);
        written = m_wiredDevice.WriteWithTimeout(report, HID_PACKET_SIZE, nullptr, kWiredTimeoutMs);
    }
    if (!written) return HID_RESULT_WRITE_FAILED;
    BYTE received[HID_PACKET_SIZE] = {};
    DWORD n = 0;
    BOOL got;
    {
        CSingleLock io(&m_ioLock, TRUE);
        got = m_wiredDevice.ReadWithTimeout(received, HID_PACKET_SIZE, &n, kWiredTimeoutMs);
    }
    if (!got) return HID_RESULT_NO_ANSWER;
    if (answer && answerLength > 0) {
        memset(answer, 0, answerLength);
        memcpy(answer, received, std::min(answerLength, HID_PACKET_SIZE));
    }
    if (bytesRead) *bytesRead = (int)n;
    return HID_RESULT_OK;
}

// ---- commands ----------------------------------------------------------------------------

namespace {

int StatusResult(const BYTE* answer) {
    if (answer[7] == 0xFF) return HID_RESULT_STATUS_FF;
    if (answer[7] == 0xFE) return HID_RESULT_STATUS_FE;
    return HID_RESULT_OK;
}

} // namespace

int CHidCommandChannel::RunChunked(BYTE command, const BYTE* data, BYTE* out, int count, int baseAddress,
                                   int chunkSize, ChunkLock lock, bool quiet) {
    // The request is cleared once: a short last chunk still carries the previous chunk's bytes
    // beyond its length, as the device has always received them.
    BYTE packet[HID_PACKET_SIZE] = {};
    packet[0] = QUELLON_COMMAND_REPORT_ID;
    packet[3] = command;
    packet[7] = 0;
    if (chunkSize <= 0) chunkSize = HID_CHUNK_24G;
    if (chunkSize > HID_PACKET_DATA_SIZE) chunkSize = HID_PACKET_DATA_SIZE;
    CCriticalSection& cs = lock == ChunkLock::Light ? m_lightLock : m_transactionLock;
    for (int offset = 0; offset < count; offset += chunkSize) {
        int len = std::min(chunkSize, count - offset);
        int address = baseAddress + offset;
        packet[4] = (BYTE)len;
        packet[5] = (BYTE)(address & 0xFF);
        packet[6] = (BYTE)((address >> 8) & 0xFF);
        if (data) memcpy(packet + 8, data + offset, len);
        HidPacketSetChecksum(packet);
        BYTE answer[HID_PACKET_SIZE] = {};
        int result;
        if (quiet) {
            if (m_busy) {
                DebugOutput(L"放弃灯光数据");
                continue;
            }
            if (m_is24G) continue;
            CSingleLock guard(&cs, TRUE);
            result = TransactQuiet(packet, HID_PACKET_SIZE, answer, HID_PACKET_SIZE, nullptr);
        } else {
            CSingleLock guard(&cs, TRUE);
            result = Transact(packet, HID_PACKET_SIZE, answer, HID_PACKET_SIZE, nullptr);
        }
        if (result != HID_RESULT_OK) return result;
        int status = StatusResult(answer);
        if (status != HID_RESULT_OK) return status;
        if (out) memcpy(out + offset, answer + 8, len);
    }
    return HID_RESULT_OK;
}

int CHidCommandChannel::SendSingle(BYTE command, BYTE length, int address, BYTE* answerOut) {
    BYTE packet[HID_PACKET_SIZE] = {};
    packet[0] = QUELLON_COMMAND_REPORT_ID;
    packet[3] = command;
    packet[4] = length;
    packet[5] = (BYTE)(address & 0xFF);
    packet[6] = (BYTE)((address >> 8) & 0xFF);
    HidPacketSetChecksum(packet);
    BYTE answer[HID_PACKET_SIZE] = {};
    int result;
    {
        CSingleLock guard(&m_transactionLock, TRUE);
        result = Transact(packet, HID_PACKET_SIZE, answer, HID_PACKET_SIZE, nullptr);
    }
    if (answerOut) memcpy(answerOut, answer, HID_PACKET_SIZE);
    if (result != HID_RESULT_OK) return result;
    return StatusResult(answer);
}

int CHidCommandChannel::BeginConfig() { return SendSingle(HID_CMD_BEGIN_CONFIG, 0, 0, nullptr); }

int CHidCommandChannel::EndConfig() {
    Sleep(10);
    return SendSingle(HID_CMD_END_CONFIG, 0, 0, nullptr);
}

int CHidCommandChannel::EnterSoftwareLighting() { return SendSingle(HID_CMD_SOFTWARE_LIGHTING, 0, 0, nullptr); }

int CHidCommandChannel::ReadDeviceInfo(BYTE* info) {
    BYTE record[DEVICE_INFO_SIZE] = {};
    int result = RunChunked(HID_CMD_DEVICE_INFO, nullptr, record, DEVICE_INFO_SIZE, 0, m_chunkSize,
                            ChunkLock::Transaction, false);
    if (result == HID_RESULT_OK && info) memcpy(info, record, DEVICE_INFO_SIZE);
    return result;
}

int CHidCommandChannel::WriteKeyTable(const BYTE* table, int bank) {
    if (bank != 0) return HID_RESULT_BAD_BANK;
    return RunChunked(HID_CMD_KEY_TABLE, table, nullptr, table ? m_maxDataLength : 0, bank * 512, m_chunkSize,
                      ChunkLock::Transaction, false);
}

int CHidCommandChannel::WriteMacroData(const BYTE* data, int count) {
    return RunChunked(HID_CMD_MACRO_DATA, data, nullptr, data ? count : 0, 0, m_chunkSize, ChunkLock::Transaction,
                      false);
}

int CHidCommandChannel::WriteShootData(const BYTE* data, int count) {
    return RunChunked(HID_CMD_SHOOT_DATA, data, nullptr, data ? count : 0, 0, HID_CHUNK_WIRED,
                      ChunkLock::Transaction, false);
}

int CHidCommandChannel::ReadLedLayout(BYTE* buffer) {
    return RunChunked(HID_CMD_LED_LAYOUT, nullptr, buffer, buffer ? m_maxDataLength : 0, 0, m_chunkSize,
                      ChunkLock::Transaction, false);
}

int CHidCommandChannel::ReadKeyMap(BYTE* buffer) {
    return RunChunked(HID_CMD_KEY_MAP, nullptr, buffer, buffer ? m_maxDataLength / 3 : 0, 0, m_chunkSize,
                      ChunkLock::Transaction, false);
}

int CHidCommandChannel::WriteKeyColours(const BYTE* data, int count, int index, int stride) {
    return RunChunked(HID_CMD_KEY_COLOURS, data, nullptr, data ? count : 0, index * stride, m_chunkSize,
                      ChunkLock::Light, false);
}

int CHidCommandChannel::StreamLightFrame(const BYTE* data, int count) {
    return RunChunked(HID_CMD_LIGHT_FRAME, data, nullptr, data ? count : 0, 0, m_chunkSize, ChunkLock::Light, true);
}

int CHidCommandChannel::WriteBlock(const BYTE* data, int count, int address) {
    return RunChunked(HID_CMD_WRITE_BLOCK, data, nullptr, data ? count : 0, address, m_chunkSize,
                      ChunkLock::Transaction, false);
}

int CHidCommandChannel::ReadBlock(BYTE* buffer, int count, int address) {
    return RunChunked(HID_CMD_READ_BLOCK, nullptr, buffer, buffer ? count : 0, address, m_chunkSize,
                      ChunkLock::Transaction, false);
}

int CHidCommandChannel::ReadStatus(BYTE* buffer, int count, int address) {
    // One packet carries at most 56 data bytes; more cannot come back in one answer.
    if (count > HID_PACKET_DATA_SIZE) count = HID_PACKET_DATA_SIZE;
    if (count < 0) count = 0;
    BYTE answer[HID_PACKET_SIZE] = {};
    int result = SendSingle(HID_CMD_STATUS, (BYTE)count, address, answer);
    if (result == HID_RESULT_OK && buffer) memcpy(buffer, answer + 8, count);
    return result;
}

BOOL CHidCommandChannel::QueryOnline() { return QueryOnlineAnswer() == OnlineAnswer::Online; }

CHidCommandChannel::OnlineAnswer CHidCommandChannel::QueryOnlineAnswer() {
    if (!m_is24G) return OnlineAnswer::Online;
    BYTE answer[HID_PACKET_SIZE] = {};
    BYTE packet[HID_PACKET_SIZE] = {};
    packet[0] = QUELLON_COMMAND_REPORT_ID;
    packet[3] = HID_CMD_ONLINE;
    HidPacketSetChecksum(packet);
    int result;
    {
        CSingleLock guard(&m_transactionLock, TRUE);
        result = Transact(packet, HID_PACKET_SIZE, answer, HID_PACKET_SIZE, nullptr);
    }
    if (result == HID_RESULT_OK && answer[7] != 0xFF && answer[7] != 0xFE && answer[8] == 0xFF)
        return OnlineAnswer::Online;
    return result == HID_RESULT_OK || result == HID_RESULT_OFFLINE ? OnlineAnswer::Offline : OnlineAnswer::NoAnswer;
}
