#include "link/comtcp.h"

#include "link/board_protocol.h"
#include "link/process_state.h"
#include "platform/clock.h"
#include "platform/cp1251.h"

#include <algorithm>

namespace velt {

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

COMTCP::COMTCP(const std::string& serialDevice)
    : DevicePath(serialDevice.empty() ? DefaultSerialDevice : serialDevice) {
    Port = std::make_unique<COM>(DevicePath);
    Port->BaudIndex = 11;
    Port->Parity = 0;
    Port->StopBits = 0;
}

COMTCP::COMTCP(const std::string& hostAddress, uint16_t hostPort)
    : HostAddress(TrimBlanks(hostAddress).substr(0, MaxHostAddress)),
      HostPort(hostPort == 0 ? DefaultTcpPort : hostPort) {
    if (!HostAddress.empty())
        Client = std::make_unique<TTCPClient>();
}

COMTCP::~COMTCP() {
    Client.reset();
    Port.reset();
}

void COMTCP::WriteLog(const std::string& text) {
    if (Log != nullptr)
        Log->WriteText(text);
}

bool COMTCP::Open() {
    LinkLost = false;
    WriteLog("Открытие порта...");
    if (Port) {
        WriteLog("Открытие COM " + DevicePath);
        if (!Port->Open()) {
            WriteLog("COM: Ошибка открывания...");
            return false;
        }
        WriteLog("COM: Порт открыт...");
        return true;
    }
    if (Client) {
        WriteLog("Открытие TCP:" + HostAddress);
        if (!Client->Connect(LocalNetInterface(), 0, HostAddress, HostPort)) {
            WriteLog("TCP: Ошибка открывания...");
            return false;
        }
        WriteLog("TCP: Открывание...");
        return true;
    }
    return false;
}

std::string COMTCP::OpenErrorText() const {
    if (Port)
        return Port->ErrorText();
    if (Client)
        return Client->ErrorText();
    return {};
}

void COMTCP::ClearRxBuffer() {
    RxCount = RxNext = 0;
}

bool COMTCP::FillRxBuffer(uint32_t waiting) {
    const uint32_t want = std::min(waiting, RxChunk);
    ClearRxBuffer();
    if (Port) {
        if (!Port->Read(RxBuffer, want)) {
            // A short read still delivers what came.
            RxCount = Port->BytesRead;
            if (RxCount == 0) {
                WriteLog("Не удалось выбрать из приемного буфера...");
                return false;
            }
        } else {
            RxCount = want;
        }
        return true;
    }
    if (!Client->Receive(RxBuffer, want) && Client->LastCount <= 0) {
        LinkLost = true;
        WriteLog("Не удалось выбрать из приемного буфера Tcp...");
        return false;
    }
    RxCount = static_cast<uint32_t>(Client->LastCount);
    return true;
}

void COMTCP::Close() {
    ClearRxBuffer();
    LinkLost = false;
    if (Port)
        Port->Close();
    if (Client)
        Client->Close();
}

bool COMTCP::IsOpen() {
    if (Port)
        return Port->IsOpen();
    if (Client)
        return Client->IsConnected();
    return false;
}

bool COMTCP::BytesAvailable(uint32_t& count) {
    count = 0;
    if (RxNext < RxCount) {
        count = RxCount - RxNext;
        return true;
    }
    if (Port) {
        if (!Port->IsOpen()) {
            WriteLog("COM Порт не открыт...");
            return false;
        }
        count = static_cast<uint32_t>(Port->InQueue());
        // A device that has gone fails the query; the worker then reopens the link.
        return !Port->QueueFailed;
    }
    if (Client) {
        if (!Client->IsConnected()) {
            WriteLog("Tcp не открыт...");
            return false;
        }
        if (!Client->Wait(true, false, false, 1))
            return true;
        count = Client->Pending();
        if (count == 0) {
            // Readable with nothing to read: the peer has closed the connection.
            LinkLost = true;
            return false;
        }
        return true;
    }
    return false;
}

bool COMTCP::ReadByte(uint8_t& byte, int32_t waitMs) {
    const auto wait = static_cast<uint32_t>(std::clamp(waitMs, 1, 10000));
    const uint32_t start = TickCount();
    do {
        if (ClosingFlag())
            return false;
        uint32_t count = 0;
        if (!BytesAvailable(count))
            return false;
        if (count > 0) {
            if (RxNext >= RxCount && !FillRxBuffer(count))
                return false;
            byte = RxBuffer[RxNext++];
            if (Log != nullptr)
                Log->WriteReceived(byte);
            return true;
        }
        SleepMs(1);
    } while (TicksSince(start, TickCount()) < wait);
    WriteLog("Не удалось принять...");
    return false;
}

bool COMTCP::SendBlock(const uint8_t* bytes, uint32_t length) {
    WriteLog("Передача блока...");
    if (Log != nullptr) {
        for (uint32_t i = 0; i < length; ++i)
            Log->WriteSent(bytes[i]);
    }
    if (Port && Port->IsOpen())
        return Port->Write(bytes, length);
    if (Client)
        return Client->IsConnected() && Client->Send(bytes, length);
    return false;
}

bool COMTCP::Flush() {
    WriteLog("Сброс буферов приема/передачи...");
    ClearRxBuffer();
    if (Port) {
        if (Port->IsOpen())
            Port->PurgeAll();
        return true;
    }
    if (Client) {
        if (!Client->IsConnected())
            return false;
        Client->Drain();
        return true;
    }
    return false;
}

void COMTCP::SetControlLines(bool on) {
    if (!Port)
        return;
    Port->SetDtr(on);
    Port->SetRts(on);
}

bool COMTCP::Exchange(std::string request, std::string& answer, bool flush) {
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
