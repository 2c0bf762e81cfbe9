/*
 * Wraps a serial or TCP LinkTransport for the board worker, with log lines around opening and
 * closing, chunked reception and one request/answer exchange per call. Exchange flushes, sends the
 * request through SendBlock and then calls ReadByte until an ESC ends a line. ReadByte asks
 * BytesAvailable, which serves bytes already held in RxBuffer before querying the transport, and
 * FillRxBuffer refills that buffer once it is drained. LinkLost and LossNoted are cleared by Open,
 * so each opening can record one loss; ResultCode keeps the outcome of the last Exchange.
 */
#include "link/comtcp.h"

#include "link/board_protocol.h"
#include "link/process_state.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/diag_log.h"
#include "transport/serial_transport.h"
#include "transport/tcp_transport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velt {

// All-blank text gives an empty string; " \tCOM3 " gives first = 2 and last = 5, so substr(2, 4) =
// "COM3".
std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

COMTCP::COMTCP(const std::string& serialDevice)
    : Transport(std::make_unique<SerialTransport>(TrimBlanks(serialDevice))) {}

// The trimmed address is cut to MaxHostAddress characters. A blank address leaves Transport null,
// so Open fails, Describe reports no link and OpenErrorText falls back to a system message.
COMTCP::COMTCP(const std::string& hostAddress, uint16_t hostPort)
    : HostAddress(TrimBlanks(hostAddress).substr(0, MaxHostAddress)),
      HostPort(hostPort == 0 ? DefaultTcpPort : hostPort) {
    if (!HostAddress.empty())
        Transport = std::make_unique<TcpTransport>(HostAddress, HostPort, LocalNetInterface);
}

COMTCP::COMTCP(std::unique_ptr<LinkTransport> transport) : Transport(std::move(transport)) {}

COMTCP::~COMTCP() = default;

void COMTCP::WriteLog(const std::string& text) {
    if (Log != nullptr)
        Log->WriteText(text);
}

bool COMTCP::Stopped() const {
    return ClosingFlag() || (StopRequest != nullptr && *StopRequest);
}

bool COMTCP::Open() {
    // Cleared on every attempt, so a loss on the new connection is marked and logged again.
    LinkLost = false;
    LossNoted = false;
    WriteLog("Открытие порта...");
    if (!Transport)
        return false;
    if (!Transport->IsTcp()) {
        // Without a device name the adapter is chosen by Open: name it afterwards.
        const bool opened = Transport->Open();
        WriteLog("Открытие COM " + Transport->Name());
        WriteLog(opened ? "COM: Порт открыт..." : "COM: Ошибка открывания...");
        return opened;
    }
    WriteLog("Открытие TCP:" + HostAddress);
    if (!Transport->Open()) {
        WriteLog("TCP: Ошибка открывания...");
        return false;
    }
    WriteLog("TCP: Открывание...");
    return true;
}

void COMTCP::NoteLost(const char* why) {
    if (!LossNoted)
        LogWarning(LogLink, "link lost: " + Describe() + why);
    LossNoted = true;
}

std::string COMTCP::Describe() const {
    if (!Transport)
        return "no link (no address)";
    if (Transport->IsTcp())
        return "tcp " + HostAddress + ":" + std::to_string(HostPort);
    const std::string name = Transport->Name();
    return "serial " + (name.empty() ? std::string("(first USB adapter)") : name);
}

std::string COMTCP::OpenErrorText() const {
    // Without a transport there is no device error to show, so the system text for EDESTADDRREQ is
    // used instead.
    return Transport ? Transport->ErrorText() : std::strerror(EDESTADDRREQ);
}

void COMTCP::ClearRxBuffer() {
    RxCount = RxNext = 0;
}

bool COMTCP::FillRxBuffer(uint32_t waiting) {
    ClearRxBuffer();
    // At most one chunk is read: with 10000 bytes waiting only 4096 are taken, and the rest come
    // through later refills.
    RxCount = Transport->Read(RxBuffer, std::min(waiting, RxChunk));
    if (RxCount > 0)
        return true;
    // An empty read on TCP means the peer has closed, so the link is marked lost; on serial it is
    // only logged.
    if (Transport->IsTcp()) {
        LinkLost = true;
        NoteLost(" closed by the other side");
        WriteLog("Не удалось выбрать из приемного буфера Tcp...");
    } else {
        WriteLog("Не удалось выбрать из приемного буфера...");
    }
    return false;
}

void COMTCP::Close() {
    // Drops buffered bytes so that none from the old connection are handed out after a reopen.
    ClearRxBuffer();
    LinkLost = false;
    if (Transport)
        Transport->Close();
}

bool COMTCP::IsOpen() {
    return Transport && Transport->IsOpen();
}

bool COMTCP::BytesAvailable(uint32_t& count) {
    count = 0;
    // Buffered bytes are reported first, so ReadByte empties RxBuffer before touching the
    // transport again. True with a count of 0 means the link is open but has nothing waiting.
    if (RxNext < RxCount) {
        count = RxCount - RxNext;
        return true;
    }
    if (!Transport)
        return false;
    if (!Transport->IsOpen()) {
        WriteLog(Transport->IsTcp() ? "Tcp не открыт..." : "COM Порт не открыт...");
        return false;
    }
    // A device that has gone fails the query; the worker then reopens the link.
    if (!Transport->Available(count)) {
        NoteLost(Transport->IsTcp() ? " closed by the other side" : " gone (device unplugged?)");
        // Only TCP sets LinkLost here; a serial failure is logged and the call returns false.
        if (Transport->IsTcp())
            LinkLost = true;
        return false;
    }
    return true;
}

WaitResult COMTCP::Wait(bool forLink, int32_t timeoutMs) {
    if (!Transport)
        return PollWithWakeUp(-1, 0, timeoutMs, *Wake);
    return Transport->Wait(forLink, timeoutMs, *Wake);
}

bool COMTCP::ReadByte(uint8_t& byte, int32_t waitMs) {
    // A wait of 0 becomes 1 ms and 20000 becomes 10000. With a wait of 500 ms and 120 ms spent,
    // the next Wait lasts at most 380 ms.
    const auto wait = static_cast<uint32_t>(std::clamp(waitMs, 1, 10000));
    const uint32_t start = TickCount();
    for (;;) {
        if (Stopped())
            return false;
        uint32_t count = 0;
        if (!BytesAvailable(count))
            return false;
        if (count > 0) {
            // The transport is read only once RxBuffer is drained; a failed refill ends the read.
            if (RxNext >= RxCount && !FillRxBuffer(count))
                return false;
            byte = RxBuffer[RxNext++];
            if (Log != nullptr)
                Log->WriteReceived(byte);
            return true;
        }
        const uint32_t spent = TicksSince(start, TickCount());
        if (spent >= wait)
            break;
        // A wake-up only makes the loop look at the stop requests again.
        Wait(true, static_cast<int32_t>(wait - spent));
    }
    WriteLog("Не удалось принять...");
    return false;
}

bool COMTCP::SendBlock(const uint8_t* bytes, uint32_t length) {
    WriteLog("Передача блока...");
    if (Log != nullptr) {
        for (uint32_t i = 0; i < length; ++i)
            Log->WriteSent(bytes[i]);
    }
    return Transport && Transport->Write(bytes, length);
}

bool COMTCP::Flush() {
    WriteLog("Сброс буферов приема/передачи...");
    ClearRxBuffer();
    return Transport && Transport->Purge();
}

void COMTCP::SetControlLines(bool on) {
    if (Transport)
        Transport->SetControlLines(on);
}

bool COMTCP::Exchange(std::string request, std::string& answer, bool flush) {
    // A TimeoutMs of 20 becomes 50. The request is taken by value so that an ESC can be appended,
    // and an empty request sends nothing and only listens for a line.
    const auto timeout = static_cast<uint32_t>(std::clamp(TimeoutMs, 50, 5000));
    if (flush)
        Flush();
    answer.clear();
    if (!request.empty()) {
        if (request.back() != Esc)
            request.push_back(Esc);
        WriteLog("Команда:" + Cp1251ToUtf8(request));
        if (!SendBlock(reinterpret_cast<const uint8_t*>(request.data()),
                       static_cast<uint32_t>(request.size()))) {
            ResultCode = ResultSendFailed;
            WriteLog("Не удаётся послать данные...");
            return false;
        }
    }
    WriteLog("Ожидание ответа");
    const uint32_t start = TickCount();
    uint8_t byte = 0;
    // Each ReadByte may wait the full time-out, but the overall deadline is checked after every
    // byte. A slow trickle of bytes is therefore cut off after about one time-out past the start.
    while (ReadByte(byte, static_cast<int32_t>(timeout))) {
        if (byte == static_cast<uint8_t>(Esc)) {
            // An echo, or an empty line, is skipped. The deadline still holds, so that a
            // board flooding echoes or ESCs cannot hold the exchange forever.
            if (answer.empty() || answer.front() == '@') {
                answer.clear();
                if (TicksSince(start, TickCount()) >= timeout)
                    break;
                continue;
            }
            ResultCode = ResultAnswer;
            WriteLog("Получен ответ:" + Cp1251ToUtf8(answer));
            return true;
        }
        answer.push_back(static_cast<char>(byte));
        if (TicksSince(start, TickCount()) >= timeout)
            break;
    }
    // A line that began but never reached ESC is kept in `answer` and recorded as partial, as
    // opposed to silence.
    if (!answer.empty()) {
        ResultCode = ResultPartial;
        WriteLog("Ошибка чтения");
    } else {
        ResultCode = ResultNoAnswer;
        WriteLog("Нет ответа");
    }
    return false;
}

} // namespace velt
