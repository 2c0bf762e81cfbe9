/*
 * Drives one serial device through termios on a non-blocking descriptor, and lists the system's
 * serial ports from sysfs. Open takes the descriptor, an exclusive lock and TIOCEXCL, and then
 * Configure applies the public line settings. Read and Write go through Transfer, which loops over
 * non-blocking calls and polls until one deadline derived from TimeoutMs, the byte count and the
 * baud row. LastError, IoFailed and QueueFailed keep the outcome for the caller.
 */
#include "transport/com.h"

#include "platform/diag_log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"

namespace velt {

namespace {

struct BaudRow {
    speed_t Speed;
    int32_t MsPerByte;
};

// 56000 has no termios speed; 57600 is the nearest.
constexpr BaudRow BaudTable[12] = {
    {B110, 100}, {B300, 35},  {B600, 18},  {B1200, 9},  {B2400, 5},  {B4800, 3},
    {B9600, 2},  {B19200, 2}, {B38400, 1}, {B57600, 1}, {B57600, 1}, {B115200, 1},
};

// Out-of-range indexes are clamped, so -1 gives the 110 baud row and 99 the 115200 row.
const BaudRow& Row(int32_t index) {
    return BaudTable[std::clamp(index, 0, 11)];
}

// Gives an empty string when the file is missing or empty, so a port without a type file is kept.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

COM::COM(std::string deviceName) : DeviceName(std::move(deviceName)) {}

COM::~COM() {
    Close();
}

bool COM::Open() {
    LastError = 0;
    if (IsOpen())
        return true;
    // A name that is not a path would be looked up in whatever folder the program runs in.
    if (DeviceName.empty() || DeviceName.front() != '/') {
        LastError = EINVAL;
        return false;
    }
    // O_NONBLOCK keeps open from hanging on the modem lines; O_NOCTTY keeps the port from becoming
    // the controlling terminal.
    const int fd = ::open(DeviceName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        LastError = static_cast<uint32_t>(errno);
        return false;
    }
    // No sharing, as a Windows port: a second opener fails. TIOCEXCL keeps out others
    // (though not root); the lock keeps out every opener that locks, root included.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere is reported as EBUSY, so ErrorText shows the busy-port message.
        LastError = static_cast<uint32_t>(errno == EWOULDBLOCK ? EBUSY : errno);
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    // Handle is set before Configure, which works on it. A failed Configure closes the port again
    // and keeps Configure's error in LastError.
    Handle = fd;
    if (!Configure()) {
        const uint32_t error = LastError;
        Close();
        LastError = error;
        return false;
    }
    ::tcflush(Handle, TCIOFLUSH);
    LogInfo(LogTransport, "serial port " + DeviceName + " opened, 115200 8N1");
    return true;
}

bool COM::Configure() {
    termios tio{};
    if (::tcgetattr(Handle, &tio) != 0) {
        LastError = static_cast<uint32_t>(errno);
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(PARENB | PARODD | CSTOPB | CRTSCTS | CSIZE | CMSPAR);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    // Mark and space parity use CMSPAR: with PARODD the parity bit is always 1 (mark, 3), and
    // without it always 0 (space, 4).
    switch (Parity) {
    case 1:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        tio.c_cflag |= PARENB;
        break;
    case 3:
        tio.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case 4:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    if (StopBits != 0)
        tio.c_cflag |= CSTOPB;
    if (RtsCtsFlow)
        tio.c_cflag |= CRTSCTS;
    // VMIN and VTIME of zero make read return at once with whatever is there; Transfer does the
    // waiting with poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, Row(BaudIndex).Speed);
    ::cfsetospeed(&tio, Row(BaudIndex).Speed);
    if (::tcsetattr(Handle, TCSANOW, &tio) != 0) {
        LastError = static_cast<uint32_t>(errno);
        return false;
    }
    return true;
}

bool COM::Close() {
    if (!IsOpen())
        return true;
    ::tcflush(Handle, TCIOFLUSH);
    SetDtr(false);
    SetRts(false);
    ::ioctl(Handle, TIOCNXCL); // the flag outlives this descriptor otherwise
    const bool ok = ::close(Handle) == 0;
    Handle = -1;
    return ok;
}

// For example, TimeoutMs 100 at row 11 (1 ms per byte) with 10 bytes gives 110 ms; at row 0 (100
// ms per byte), 4 bytes give 500 ms.
int32_t COM::ReadTimeout(uint32_t count) const {
    return TimeoutMs + static_cast<int32_t>(count) * Row(BaudIndex).MsPerByte;
}

bool COM::WaitReady(short events, int32_t ms) {
    pollfd p{Handle, events, 0};
    return ::poll(&p, 1, std::max(ms, 0)) > 0 && (p.revents & events) != 0;
}

bool COM::Transfer(bool write, uint8_t* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    // IoFailed stays true on every early return and is cleared only when all `count` bytes have
    // moved.
    IoFailed = true;
    if (!IsOpen())
        return false;
    const uint32_t start = TickCount();
    const auto limit = static_cast<uint32_t>(ReadTimeout(count));
    while (done < count) {
        const ssize_t n = write ? ::write(Handle, buffer + done, count - done)
                                : ::read(Handle, buffer + done, count - done);
        if (n > 0) {
            done += static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // After EAGAIN, EINTR or a zero-byte call, it waits only for what is left of one deadline:
        // with a 110 ms limit and 40 ms spent, poll gets 70 ms.
        const uint32_t spent = TicksSince(start, TickCount());
        if (spent >= limit ||
            !WaitReady(write ? POLLOUT : POLLIN, static_cast<int32_t>(limit - spent)))
            return false;
    }
    IoFailed = false;
    return true;
}

bool COM::Write(const uint8_t* bytes, uint32_t count) {
    // write(2) leaves the buffer alone; Transfer only takes one pointer type for both ways.
    return Transfer(true, const_cast<uint8_t*>(bytes), count, BytesWritten);
}

bool COM::Read(uint8_t* buffer, uint32_t count) {
    return Transfer(false, buffer, count, BytesRead);
}

bool COM::ReadByte(uint8_t& byte) {
    return Read(&byte, 1);
}

int32_t COM::InQueue() {
    int count = 0;
    // QueueFailed is set only when the port is open and the query fails; a closed port returns 0
    // with QueueFailed false.
    QueueFailed = IsOpen() && ::ioctl(Handle, FIONREAD, &count) != 0;
    return QueueFailed || !IsOpen() ? 0 : count;
}

bool COM::Purge(bool input, bool output) {
    if (!IsOpen() || (!input && !output))
        return false;
    return ::tcflush(Handle, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH) == 0;
}

void COM::SetModemLine(int line, bool on) {
    if (IsOpen())
        ::ioctl(Handle, on ? TIOCMBIS : TIOCMBIC, &line);
}

void COM::SetDtr(bool on) {
    DtrOn = on;
    SetModemLine(TIOCM_DTR, on);
}

void COM::SetRts(bool on) {
    RtsOn = on;
    SetModemLine(TIOCM_RTS, on);
}

std::string COM::DisplayName() const {
    const std::string prefix = "/dev/";
    // rfind at position 0 tests for the prefix: "/dev/ttyUSB0" gives "ttyUSB0", and "/tmp/port"
    // stays as it is.
    return DeviceName.rfind(prefix, 0) == 0 ? DeviceName.substr(prefix.size()) : DeviceName;
}

std::string COM::ErrorText() const {
    // Access and busy errors share one message, ENOENT has its own, and bad or overlong names and
    // non-tty paths share a third; any other code falls back to strerror.
    switch (LastError) {
    case EACCES:
    case EBUSY:
        return "Указанный порт занят другим приложением";
    case ENOENT:
        return "Указанный порт отствует в системе";
    case EINVAL:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ENOTTY: // a path to something that is not a serial port
        return "Неверное имя COM порта";
    default:
        return std::strerror(static_cast<int>(LastError));
    }
}

bool ListPortsIn(const std::string& ttyClassDir, const std::string& devDir,
                 std::vector<std::string>& ports) {
    DIR* dir = ::opendir(ttyClassDir.c_str());
    if (dir == nullptr)
        return false;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Only ttys with a device behind them are ports; virtual consoles and ptys have none.
        struct stat st {};
        if (::stat((ttyClassDir + "/" + name + "/device").c_str(), &st) != 0)
            continue;
        // Legacy 8250 slots without a UART report the type 0 (PORT_UNKNOWN).
        if (ReadFirstLine(ttyClassDir + "/" + name + "/type") == "0")
            continue;
        found.push_back(devDir + "/" + name);
    }
    ::closedir(dir);
    // Ports are sorted in case-insensitive text order, not numeric order: "/dev/ttyS10" comes
    // before "/dev/ttyS2", and "/dev/ttyS0" before "/dev/ttyUSB0".
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return ::strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    ports = std::move(found);
    return true;
}

bool ListPorts(std::vector<std::string>& ports) {
    return ListPortsIn("/sys/class/tty", "/dev", ports);
}

} // namespace velt
