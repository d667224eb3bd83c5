// test_print_service stands in for a print service that is slow or stuck. It listens on a
// free TCP port of 127.0.0.1, writes the port number and a line end to stdout, then
// serves every connection until it is killed, in one of three ways:
//   silent                 takes the connection and keeps it open without reading from
//                          it or writing to it;
//   slow SECONDS SOCKET    passes the connection on to the CUPS service listening on the
//                          local socket SOCKET, each piece of an answer held SECONDS
//                          after it came (so every request is answered that much later);
//   swallow SOCKET         passes the connection on to SOCKET until the client sends a
//                          document (an IPP Send-Document request), then passes nothing
//                          more either way on that connection, that request included,
//                          keeping it open. Other connections are passed on as before.
//   test_print_service MODE [ARGS...] > PORT_FILE &

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum class Mode { silent, slow, swallow };

struct Settings {
    Mode mode = Mode::silent;
    Clock::duration answer_delay{};
    std::string upstream;
};

// Follows the client's HTTP requests, byte by byte, far enough to tell each one's IPP
// operation: the bytes of a request are held until its operation is known.
class RequestWatcher {
public:
    // Takes what the client sent; appends to `forward` what may go on to the service.
    // Once a Send-Document request has begun, nothing more goes on.
    void take(const char* data, size_t size, std::string& forward) {
        for (size_t i = 0; i < size && !swallowing_; ++i) {
            step(data[i]);
            if (operation_ < 0) {
                held_ += data[i];
            } else if (operation_ == send_document) {
                swallowing_ = true;
                held_.clear();
            } else {
                forward += held_;
                forward += data[i];
                held_.clear();
            }
            // The next request's operation is not known yet.
            if (request_ended_) {
                request_ended_ = false;
                operation_ = -1;
            }
        }
    }
    bool swallowing() const { return swallowing_; }

private:
    static constexpr int send_document = 0x0006;
    enum class Part { header, chunk_size, chunk_data, chunk_end, trailer, body };

    void step(char byte) {
        switch (part_) {
            case Part::header:
                line_ += byte;
                if (byte != '\n') return;
                if (line_ == "\r\n" || line_ == "\n") {
                    if (chunked_) {
                        part_ = Part::chunk_size;
                    } else if (length_ > 0) {
                        part_ = Part::body;
                    } else {
                        request_ended();
                    }
                } else {
                    header_line(line_);
                }
                line_.clear();
                return;
            case Part::chunk_size:
                line_ += byte;
                if (byte != '\n') return;
                length_ = std::strtol(line_.c_str(), nullptr, 16);
                line_.clear();
                part_ = length_ > 0 ? Part::chunk_data : Part::trailer;
                return;
            case Part::chunk_data:
                body_byte(byte);
                if (--length_ == 0) part_ = Part::chunk_end;
                return;
            case Part::chunk_end:
                if (byte == '\n') part_ = Part::chunk_size;
                return;
            case Part::trailer:
                line_ += byte;
                if (byte != '\n') return;
                if (line_ == "\r\n" || line_ == "\n") request_ended();
                line_.clear();
                return;
            case Part::body:
                body_byte(byte);
                if (--length_ == 0) request_ended();
                return;
        }
    }

    void header_line(const std::string& line) {
        std::string lower;
        for (const char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.rfind("transfer-encoding:", 0) == 0 && lower.find("chunked") != std::string::npos)
            chunked_ = true;
        if (lower.rfind("content-length:", 0) == 0) length_ = std::strtol(line.c_str() + 15, nullptr, 10);
    }

    // An IPP message begins with its version (two bytes) and its operation (two bytes).
    void body_byte(char byte) {
        if (body_start_.size() < 4) body_start_ += byte;
        if (body_start_.size() == 4 && operation_ < 0) {
            operation_ = (static_cast<unsigned char>(body_start_[2]) << 8) |
                         static_cast<unsigned char>(body_start_[3]);
        }
    }

    void request_ended() {
        part_ = Part::header;
        chunked_ = false;
        length_ = 0;
        body_start_.clear();
        // A request too short to name its operation goes on as it is.
        if (operation_ < 0) operation_ = 0;
        request_ended_ = true;
    }

    Part part_ = Part::header;
    std::string line_;
    bool chunked_ = false;
    long length_ = 0;
    std::string body_start_;
    int operation_ = -1;
    bool request_ended_ = false;
    std::string held_;
    bool swallowing_ = false;
};

int connect_upstream(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        close(fd);
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// One client's connection, passed on to the service until either side closes it.
void relay(int client, Settings settings) {
    const int upstream = connect_upstream(settings.upstream);
    if (upstream < 0) {
        std::fprintf(stderr, "test_print_service: cannot reach %s: %s\n", settings.upstream.c_str(),
                     std::strerror(errno));
        close(client);
        return;
    }
    // The service's answer, each piece with the time it is due at the client.
    std::deque<std::pair<Clock::time_point, std::string>> answers;
    RequestWatcher requests;
    bool upstream_open = true;
    char buffer[65536];
    for (;;) {
        // A connection swallowed stays open for the client whatever the service does.
        if (!upstream_open && answers.empty() && !requests.swallowing()) break;
        int timeout_ms = -1;
        if (!answers.empty()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(answers.front().first - Clock::now());
            timeout_ms = static_cast<int>(std::max<long long>(0, left.count()));
        }
        pollfd fds[2] = {{client, POLLIN, 0}, {upstream, static_cast<short>(upstream_open ? POLLIN : 0), 0}};
        const int ready = poll(fds, 2, timeout_ms);
        if (ready < 0 && errno != EINTR) break;
        while (!answers.empty() && answers.front().first <= Clock::now()) {
            if (!requests.swallowing() &&
                !write_all(client, answers.front().second.data(), answers.front().second.size())) {
                upstream_open = false;
                answers.clear();
                break;
            }
            answers.pop_front();
        }
        if (ready <= 0) continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = read(client, buffer, sizeof buffer);
            if (got <= 0) break;  // the client has closed: so does the service's side
            std::string piece;
            if (settings.mode == Mode::swallow) {
                requests.take(buffer, static_cast<size_t>(got), piece);
            } else {
                piece.assign(buffer, static_cast<size_t>(got));
            }
            if (!write_all(upstream, piece.data(), piece.size())) break;
        }
        if (upstream_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t got = read(upstream, buffer, sizeof buffer);
            if (got <= 0) {
                upstream_open = false;
            } else if (!requests.swallowing()) {
                answers.emplace_back(Clock::now() + settings.answer_delay,
                                     std::string(buffer, static_cast<size_t>(got)));
            }
        }
    }
    close(upstream);
    close(client);
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: test_print_service silent | slow SECONDS SOCKET | swallow SOCKET\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "silent" && argc == 2) {
        settings.mode = Mode::silent;
    } else if (mode == "slow" && argc == 4) {
        settings.mode = Mode::slow;
        settings.answer_delay =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::atof(argv[2])));
        settings.upstream = argv[3];
    } else if (mode == "swallow" && argc == 3) {
        settings.mode = Mode::swallow;
        settings.upstream = argv[2];
    } else {
        usage();
    }

    // A side that has closed its connection is seen as such, not as the end of the service.
    std::signal(SIGPIPE, SIG_IGN);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        std::perror("test_print_service: socket");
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
        std::perror("test_print_service: listen");
        return 1;
    }
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    // A silent service keeps its connections open: a client waits for an answer that
    // never comes instead of seeing the connection end.
    std::vector<int> silent_connections;
    for (;;) {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            std::perror("test_print_service: accept");
            return 1;
        }
        if (settings.mode == Mode::silent) {
            silent_connections.push_back(connection);
        } else {
            std::thread(relay, connection, settings).detach();
        }
    }
}
