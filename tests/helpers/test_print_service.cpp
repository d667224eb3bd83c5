// test_print_service stands in for a print service that is slow or stuck. It listens on a
// free TCP port of 127.0.0.1, writes the port number and a line end to stdout, then
// serves every connection until it is killed, in one of three ways:
//   silent                 takes the connection and keeps it open without reading from
//                          it or writing to it;
//   slow SECONDS SOCKET [PAUSE]
//                          passes the connection on to the CUPS service listening on the
//                          local socket SOCKET, each piece of an answer held SECONDS
//                          after it came (so every request is answered that much later);
//                          with PAUSE, each answer comes in two parts PAUSE seconds apart,
//                          the first its head and the first bytes of its body, as over a
//                          link where a segment was lost and sent again;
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
    // Zero: answers go on whole.
    Clock::duration cut_pause{};
    std::string upstream;
};

// Follows a stream of HTTP messages, requests or answers, byte by byte: which bytes are
// a message's body (chunk sizes and trailers aside), and where each message ends.
class HttpFraming {
public:
    explicit HttpFraming(bool answers) : answers_(answers) {}

    // Steps one byte. True when it is a byte of a message's body.
    bool step(char byte) {
        ended_ = false;
        switch (part_) {
            case Part::header:
                line_ += byte;
                if (byte != '\n') return false;
                if (line_ == "\r\n" || line_ == "\n") {
                    head_ended();
                } else {
                    header_line(line_);
                }
                line_.clear();
                return false;
            case Part::chunk_size:
                line_ += byte;
                if (byte != '\n') return false;
                length_ = std::strtol(line_.c_str(), nullptr, 16);
                line_.clear();
                part_ = length_ > 0 ? Part::chunk_data : Part::trailer;
                return false;
            case Part::chunk_data:
                if (--length_ == 0) part_ = Part::chunk_end;
                return true;
            case Part::chunk_end:
                if (byte == '\n') part_ = Part::chunk_size;
                return false;
            case Part::trailer:
                line_ += byte;
                if (byte != '\n') return false;
                if (line_ == "\r\n" || line_ == "\n") end_message();
                line_.clear();
                return false;
            case Part::body:
                if (--length_ == 0) end_message();
                return true;
            case Part::to_close:
                return true;
        }
        return false;
    }
    // True right after the step of a message's last byte.
    bool message_ended() const { return ended_; }

private:
    enum class Part { header, chunk_size, chunk_data, chunk_end, trailer, body, to_close };

    void header_line(const std::string& line) {
        std::string lower;
        for (const char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (first_line_) {
            // An answer's status line: "HTTP/1.1 200 OK".
            const size_t space = lower.find(' ');
            if (answers_ && space != std::string::npos) status_ = std::atoi(lower.c_str() + space + 1);
            first_line_ = false;
        }
        if (lower.rfind("transfer-encoding:", 0) == 0 && lower.find("chunked") != std::string::npos)
            chunked_ = true;
        if (lower.rfind("content-length:", 0) == 0) {
            length_ = std::strtol(line.c_str() + 15, nullptr, 10);
            has_length_ = true;
        }
    }

    void head_ended() {
        // An interim answer (100 Continue), and a request without a length, have no body;
        // an answer without one has a body that runs to the connection's end.
        if (answers_ && status_ >= 100 && status_ < 200) {
            end_message();
        } else if (chunked_) {
            part_ = Part::chunk_size;
        } else if (length_ > 0) {
            part_ = Part::body;
        } else if (answers_ && !has_length_ && status_ != 204 && status_ != 304) {
            part_ = Part::to_close;
        } else {
            end_message();
        }
    }

    void end_message() {
        part_ = Part::header;
        first_line_ = true;
        status_ = 0;
        chunked_ = false;
        has_length_ = false;
        length_ = 0;
        ended_ = true;
    }

    const bool answers_;
    Part part_ = Part::header;
    std::string line_;
    bool first_line_ = true;
    int status_ = 0;
    bool chunked_ = false;
    bool has_length_ = false;
    long length_ = 0;
    bool ended_ = false;
};

// Follows the client's HTTP requests far enough to tell each one's IPP operation: the
// bytes of a request are held until its operation is known.
class RequestWatcher {
public:
    // Takes what the client sent; appends to `forward` what may go on to the service.
    // Once a Send-Document request has begun, nothing more goes on.
    void take(const char* data, size_t size, std::string& forward) {
        for (size_t i = 0; i < size && !swallowing_; ++i) {
            if (framing_.step(data[i])) body_byte(data[i]);
            // A request too short to name its operation goes on as it is.
            if (framing_.message_ended() && operation_ < 0) operation_ = 0;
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
            if (framing_.message_ended()) {
                operation_ = -1;
                body_start_.clear();
            }
        }
    }
    bool swallowing() const { return swallowing_; }

private:
    static constexpr int send_document = 0x0006;

    // An IPP message begins with its version (two bytes) and its operation (two bytes).
    void body_byte(char byte) {
        if (body_start_.size() < 4) body_start_ += byte;
        if (body_start_.size() == 4 && operation_ < 0) {
            operation_ = (static_cast<unsigned char>(body_start_[2]) << 8) |
                         static_cast<unsigned char>(body_start_[3]);
        }
    }

    HttpFraming framing_{false};
    std::string body_start_;
    int operation_ = -1;
    std::string held_;
    bool swallowing_ = false;
};

// Finds where the service's answers are cut in two: after the first bytes of each one's
// body, as when a segment of the answer is lost on the way and comes again later.
class AnswerCutter {
public:
    // True when the answer is cut after this byte.
    bool cut_after(char byte) {
        const bool body = framing_.step(byte);
        bool cut = false;
        if (body && ++body_bytes_ == first_part_body_bytes) cut = true;
        if (framing_.message_ended()) body_bytes_ = 0;
        return cut;
    }

private:
    // The IPP answer's version, status and request id; the rest comes later.
    static constexpr long first_part_body_bytes = 8;
    HttpFraming framing_{true};
    long body_bytes_ = 0;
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
    AnswerCutter cutter;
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
                // What comes after a cut is due that much later; the answers go on in
                // their order, each piece behind the one before whatever its time.
                auto due = Clock::now() + settings.answer_delay;
                size_t begin = 0;
                for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
                    if (settings.cut_pause <= Clock::duration::zero() || !cutter.cut_after(buffer[i]))
                        continue;
                    answers.emplace_back(due, std::string(buffer + begin, i + 1 - begin));
                    begin = i + 1;
                    due += settings.cut_pause;
                }
                if (begin < static_cast<size_t>(got))
                    answers.emplace_back(due, std::string(buffer + begin, static_cast<size_t>(got) - begin));
            }
        }
    }
    close(upstream);
    close(client);
}

Clock::duration seconds(const char* text) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::atof(text)));
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: test_print_service silent | slow SECONDS SOCKET [PAUSE] | swallow SOCKET\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "silent" && argc == 2) {
        settings.mode = Mode::silent;
    } else if (mode == "slow" && (argc == 4 || argc == 5)) {
        settings.mode = Mode::slow;
        settings.answer_delay = seconds(argv[2]);
        settings.upstream = argv[3];
        if (argc == 5) settings.cut_pause = seconds(argv[4]);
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
