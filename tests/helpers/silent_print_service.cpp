// silent_print_service stands in for a print service that takes connections and never
// answers: it listens on a free TCP port of 127.0.0.1, writes the port number and a
// line end to stdout, then accepts every connection and keeps it open without reading
// from it or writing to it, until it is killed.
//   silent_print_service > PORT_FILE &

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

int main() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        std::perror("silent_print_service: socket");
        return 1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // any free port
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("silent_print_service: listen");
        return 1;
    }
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    // The connections stay open: a client waits for an answer that never comes instead
    // of seeing the connection end.
    std::vector<int> connections;
    for (;;) {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection >= 0) {
            connections.push_back(connection);
        } else if (errno != EINTR && errno != ECONNABORTED) {
            std::perror("silent_print_service: accept");
            return 1;
        }
    }
}
