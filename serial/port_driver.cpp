/*
 * Fills the driver table with functions that do no I/O: each stub writes kPortNoDriver into
 * lastError and, where a result is due, returns false, 0 or -1.
 */
#include "serial/port_driver.h"

namespace ballotix {

void InstallStubDriver(SerialPorts& ports) {
    SerialPorts* p = &ports;
    // The stubs keep a raw pointer, so ports must outlive them and stay in place; a copied
    // SerialPorts would still record into the original.
    auto fail = [p] { p->lastError = kPortNoDriver; };
    PortDriver& d = ports.driver;
    // Replacing this entry drops the table's hold on a connection driver's state; if that was the
    // last one, its destructor restores the terminal of a still open port.
    d.PortOpen = [fail](int, int, int) {
        fail();
        return false;
    };
    d.PortClose = [fail](int) { fail(); };
    d.PortSetModemLines = [fail](int, bool, bool) { fail(); };
    // dtr and rts stay as the caller set them, so only the false result tells.
    d.portGetModemLines = [fail](int, bool&, bool&) {
        fail();
        return false;
    };
    d.PortGetChar = [fail](int) -> uint8_t {
        fail();
        return 0;
    };
    d.PortPutChar = [fail](int, uint8_t) { fail(); };
    d.PortCharReady = [fail](int) {
        fail();
        return false;
    };
    d.PortTransmitReady = [fail](int) {
        fail();
        return false;
    };
    d.PortCarrier = [fail](int) {
        fail();
        return false;
    };
    d.PortFlushInput = [fail](int) { fail(); };
    d.portFlushOutput = [fail](int) { fail(); };
    d.portPollFd = [fail](int) {
        fail();
        return -1;
    };
    d.portOutputWaitFd = [fail](int) {
        fail();
        return -1;
    };
    d.PortClearOptions = [fail](int, uint16_t) { fail(); };
    d.PortEnableSwFlow = [fail](int, int, int) { fail(); };
    d.PortEnableHwFlow = [fail](int, int, int, int) { fail(); };
    d.PortSaveState = [fail](int, PortSavedState&) { fail(); };
    d.PortRestoreState = [fail](int, const PortSavedState&) { fail(); };
    d.PortActivate = [fail](int, bool) { fail(); };
    d.PortDeactivate = [fail](int, bool) { fail(); };
    // The reported code is dropped: passing 12923 still leaves 8905 in lastError.
    d.PortError = [fail](int, uint16_t) { fail(); };
    d.PortSetResources = [fail](int, uint16_t, uint8_t, uint8_t) { fail(); };
    d.portLineSpeed = nullptr;  // no driver, no speed: not an error
    d.portReceiveSize = [fail](int) {
        fail();
        return 0;
    };
}

}  // namespace ballotix
