// A minimal X session manager for tests: it listens on a local ICE socket, registers one
// client, and for each "shutdown" line on stdin asks that client to save itself before the
// end of the session (interact style Any), granting any interaction it asks for. What the
// client answers goes to stdout, one line each:
//   listening ADDRESS                   the first line; ADDRESS is for SESSION_MANAGER
//   registered
//   interact-request
//   interact-done [cancel-shutdown]
//   save-yourself-done success|failure
// Once the client has answered, the shutdown is called off (ShutdownCancelled), so that the
// client lives on for the next question. The manager ends when stdin closes.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kLocal[] = "local/";

IceConn connection = nullptr;  // the one client's, once accepted
SmsConn client = nullptr;      // ... once it speaks the session protocol
bool shutdownAsked = false;

void report(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Only processes of this machine, on the local socket, may connect.
Bool isLocal(char* peer) { return std::strncmp(peer, kLocal, sizeof kLocal - 1) == 0; }

void dropClient() {
    if (client) SmsCleanUp(client);
    client = nullptr;
    if (connection) {
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
    }
    connection = nullptr;
}

Status registerClient(SmsConn conn, SmPointer, char* /*previousId*/) {
    char id[] = "1fake-session-client";
    SmsRegisterClientReply(conn, id);
    report("registered");
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int /*dialogType*/) {
    report("interact-request");
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool cancelShutdown) {
    report(cancelShutdown ? "interact-done cancel-shutdown" : "interact-done");
}

void saveYourselfDone(SmsConn conn, SmPointer, Bool success) {
    report(success ? "save-yourself-done success" : "save-yourself-done failure");
    if (shutdownAsked) SmsShutdownCancelled(conn);
    shutdownAsked = false;
}

// The only client gets its second phase at once.
void phase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void closeConnection(SmsConn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    dropClient();
}

void setProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status newClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char** /*failureReason*/) {
    client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    *cb = {};
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = phase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    return 1;
}

void command(const std::string& line) {
    if (line != "shutdown") {
        std::fprintf(stderr, "unknown command: %s\n", line.c_str());
    } else if (!client) {
        std::fputs("no client to shut down\n", stderr);
    } else {
        shutdownAsked = true;
        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
    }
}

// Commands from stdin, whole lines only; false once stdin has closed.
bool readCommands(std::string& pending) {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        command(pending.substr(0, end));
    return true;
}

// The first listener on the local socket, with its address; the others are left unused.
IceListenObj localListener(int count, IceListenObj* listeners, std::string& address) {
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], isLocal);
        char* name = IceGetListenConnectionString(listeners[i]);
        const bool local = std::strncmp(name, kLocal, sizeof kLocal - 1) == 0;
        if (local) address = name;
        std::free(name);
        if (local) return listeners[i];
    }
    return nullptr;
}

void serve(IceListenObj listener) {
    std::string pending;
    for (;;) {
        pollfd fds[2] = {
            {STDIN_FILENO, POLLIN, 0},
            {connection ? IceConnectionNumber(connection) : IceGetListenConnectionNumber(listener), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents && !readCommands(pending)) return;
        if (!fds[1].revents) continue;
        if (!connection) {
            IceAcceptStatus status;
            connection = IceAcceptConnection(listener, &status);
            if (status != IceAcceptSuccess) connection = nullptr;
        } else if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError ||
                   (connection && IceConnectionStatus(connection) == IceConnectRejected)) {
            dropClient();  // a client that closed properly has been dropped already
        }
    }
}

}  // namespace

int main() {
    // A client that goes away shows in IceProcessMessages' result; the default handler exits.
    IceSetIOErrorHandler([](IceConn) {});
    char error[256] = "";
    if (!SmsInitialize("ardel-tests", "1", newClient, nullptr, isLocal, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    std::string address;
    IceListenObj listener = localListener(count, listeners, address);
    if (!listener) {
        std::fputs("no local ICE socket\n", stderr);
        return 1;
    }
    report("listening " + address);
    serve(listener);
    dropClient();
    IceFreeListenObjs(count, listeners);  // removes the socket
    return 0;
}
