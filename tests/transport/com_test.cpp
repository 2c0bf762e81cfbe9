/*
 * Tests the serial layer on Linux. COM opens the slave side of a pseudo-terminal and is checked
 * for raw mode, baud rate and stop bits, writes, reads, a read time-out and a repeatable close.
 * Its open errors are checked for errno values and Russian messages. ListPortsIn and
 * FirstUsbSerialAdapterIn run on fake sysfs and device trees built under the gtest temp folder.
 * SerialTransport is checked for taking an adapter from a callback and for failing once the line
 * hangs up.
 */
#include "transport/com.h"
#include "transport/serial_transport.h"
#include "transport/usb_adapter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace velt {
namespace {

// A pty pair: the port opens the slave, the test plays the far end on the master.
struct Pty {
    // openpty writes the slave's device path into name, and that path is what COM opens. A failure
    // is recorded, but the test goes on.
    Pty() {
        char name[256] = {};
        EXPECT_EQ(::openpty(&Master, &Slave, name, nullptr, nullptr), 0);
        Path = name;
    }
    // Closing both ends is what the hang-up test relies on when it destroys the Pty.
    ~Pty() {
        ::close(Master);
        ::close(Slave);
    }
    int Master = -1;
    int Slave = -1;
    std::string Path;
};

TEST(ComTest, OpensAPtyRawAtTheChosenSettings) {
    Pty pty;
    COM port(pty.Path);
    // As the checks below show, index 11 gives 115200 baud and StopBits 0 gives one stop bit.
    port.BaudIndex = 11;
    port.StopBits = 0;
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.Open()); // already open counts as opened
    termios tio{};
    // Settings are read through the test's own slave descriptor, which refers to the same terminal
    // the port opened.
    ASSERT_EQ(::tcgetattr(pty.Slave, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), B115200);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // Neither parity nor CSTOPB is set, and echo and line editing are off: the port is raw 8N1.
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(tio.c_lflag & (ECHO | ICANON), 0u);

    // Modem lines are refused by a pty; that is no failure of the port.
    port.SetDtr(true);
    port.SetRts(true);
    EXPECT_TRUE(port.IsOpen());

    // A command frame ending in ESC (27), the same terminator the reply below uses.
    const uint8_t out[] = {'@', 'V', 'E', '?', 27};
    ASSERT_TRUE(port.Write(out, sizeof out));
    uint8_t seen[5] = {};
    // The master side receives exactly the five bytes the port wrote.
    ASSERT_EQ(::read(pty.Master, seen, sizeof seen), 5);
    EXPECT_EQ(std::string(seen, seen + 5), "@VE?\x1b");

    ASSERT_EQ(::write(pty.Master, "$OK\x1b", 4), 4);
    // Polls for up to about 200 ms until all four bytes reach the port's input queue.
    for (int i = 0; i < 200 && port.InQueue() < 4; ++i)
        ::usleep(1000);
    EXPECT_EQ(port.InQueue(), 4);
    uint8_t in[4] = {};
    ASSERT_TRUE(port.Read(in, 4));
    EXPECT_EQ(std::string(in, in + 4), "$OK\x1b");
    uint8_t byte = 0;
    EXPECT_FALSE(port.ReadByte(byte)); // nothing more within the time-out
    EXPECT_TRUE(port.IoFailed);

    // Close can be repeated and still returns true. A closed port reports an empty queue and
    // refuses writes.
    EXPECT_TRUE(port.Close());
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(port.InQueue(), 0);
    EXPECT_FALSE(port.Write(out, 1));
}

TEST(ComTest, DefaultsAreTwoStopBitsAt19200) {
    Pty pty;
    COM port(pty.Path);
    ASSERT_TRUE(port.Open());
    termios tio{};
    ASSERT_EQ(::tcgetattr(pty.Slave, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), B19200);
    // CSTOPB set means two stop bits.
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
}

TEST(ComTest, OpenFailuresExplainThemselves) {
    COM missing("/dev/velt-no-such-port");
    EXPECT_FALSE(missing.Open());
    // GetLastError gives the errno of the failed open.
    EXPECT_EQ(missing.GetLastError(), static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(missing.ErrorText(), "Указанный порт отствует в системе");
    EXPECT_EQ(missing.DisplayName(), "velt-no-such-port");

    Pty pty;
    COM first(pty.Path);
    ASSERT_TRUE(first.Open());
    COM second(pty.Path);
    // A second COM on the same pty is refused with EBUSY while the first one holds it open.
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.GetLastError(), static_cast<uint32_t>(EBUSY));
    EXPECT_EQ(second.ErrorText(), "Указанный порт занят другим приложением");

    // A device that is not a serial port, a bare name without a folder, an empty name, and a path
    // under a non-folder all give the invalid-name message.
    for (const char* invalid : {"/dev/null", "ttyUSB0", "", "/dev/null/ttyUSB0"}) {
        SCOPED_TRACE(invalid);
        COM port(invalid);
        EXPECT_FALSE(port.Open());
        EXPECT_EQ(port.ErrorText(), "Неверное имя COM порта");
    }
}

TEST(ListPortsTest, RealPortsOnlySortedCaseInsensitively) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "velt_sys_tty";
    fs::remove_all(root);
    // Builds one fake sysfs tty entry: a folder, optionally a device subfolder, and optionally a
    // type file holding the given text.
    const auto make = [&](const std::string& name, bool device, const char* type) {
        fs::create_directories(root / name);
        if (device)
            fs::create_directories(root / name / "device");
        if (type != nullptr)
            std::ofstream(root / name / "type") << type << "\n";
    };
    make("ttyUSB0", true, nullptr);
    make("ttyS10", true, "4");
    make("ttyS2", true, "4");
    make("ttyS3", true, "0"); // a legacy slot without a UART
    make("ttyACM0", true, nullptr);
    make("tty1", false, nullptr);
    make("ptmx", false, nullptr);
    // The list starts non-empty to show that ListPortsIn replaces its contents rather than
    // appending.
    std::vector<std::string> ports = {"stale"};
    ASSERT_TRUE(ListPortsIn(root.string(), "/dev", ports));
    // ttyS3 with type 0, and tty1 and ptmx without a device folder, are left out. The order is by
    // text, so ttyS10 comes before ttyS2.
    EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS10", "/dev/ttyS2",
                                               "/dev/ttyUSB0"}));

    std::vector<std::string> unchanged = {"kept"};
    // A missing sysfs root returns false and leaves the list untouched.
    EXPECT_FALSE(ListPortsIn((root / "missing").string(), "/dev", unchanged));
    EXPECT_EQ(unchanged, std::vector<std::string>{"kept"});
}

TEST(UsbAdapterTest, ByIdFirstThenUsbTtys) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "velt_usb_adapter";
    fs::remove_all(root);
    const fs::path byId = root / "by-id";
    const fs::path dev = root / "dev";
    fs::create_directories(dev);
    for (const char* name : {"ttyS0", "ttyUSB1", "ttyACM0", "ttyUSB0"})
        std::ofstream(dev / name).put('x');
    // With no by-id folder, ttyACM0 is chosen ahead of ttyUSB0 and ttyUSB1, and ttyS0 is passed
    // over.
    EXPECT_EQ(FirstUsbSerialAdapterIn(byId.string(), dev.string()), (dev / "ttyACM0").string());
    fs::create_directories(byId);
    for (const char* name : {"usb-FTDI_B-if00-port0", "usb-FTDI_A-if00-port0"})
        std::ofstream(byId / name).put('x');
    // Once by-id exists, its alphabetically first entry wins over the device names.
    EXPECT_EQ(FirstUsbSerialAdapterIn(byId.string(), dev.string()),
              (byId / "usb-FTDI_A-if00-port0").string());
    // When neither folder exists, the result is an empty name.
    EXPECT_EQ(FirstUsbSerialAdapterIn((root / "none").string(), (root / "none").string()), "");
}

// Without a device name every Open looks for an adapter again.
TEST(SerialTransportTest, NoDeviceNameTakesTheAdapterThatAppears) {
    std::string plugged;
    SerialTransport serial("", [&] { return plugged; });
    // While the callback returns an empty string, Open fails, and the transport reports the device
    // as missing with an empty name.
    EXPECT_FALSE(serial.Open());
    EXPECT_TRUE(serial.DeviceMissing());
    EXPECT_EQ(serial.Name(), "");
    Pty pty;
    plugged = pty.Path;
    ASSERT_TRUE(serial.Open());
    EXPECT_EQ(serial.Name(), pty.Path);
    uint32_t count = 0;
    EXPECT_TRUE(serial.Available(count));
}

TEST(SerialTransportTest, HangUpFailsTheQuery) {
    auto pty = std::make_unique<Pty>();
    SerialTransport serial(pty->Path);
    ASSERT_TRUE(serial.Open());
    uint32_t count = 0;
    EXPECT_TRUE(serial.Available(count));
    // Destroying the Pty closes both ends, which the port sees as a hang-up, so the next Available
    // fails.
    pty.reset();
    EXPECT_FALSE(serial.Available(count));
}

} // namespace
} // namespace velt
