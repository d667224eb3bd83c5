// The graphics page operations of the runtime: each runs its Screen call under the page
// lock, records the error it returned and ends at the step boundary.

#include <type_traits>

#include "platform/runtime.h"

namespace platform {

// Runs the operation under `page_mutex_`. It calls `page_changed` only after the lock is released,
// so a handler that calls `copy_page`, which takes the same mutex, does not block on it. For an
// operation with a result, that result is default-built, assigned inside the lock and returned.
template <typename Operation>
auto Runtime::with_page(Operation&& operation) {
    using Result = std::invoke_result_t<Operation&>;
    if constexpr (std::is_void_v<Result>) {
        {
            std::lock_guard lock(page_mutex_);
            operation();
        }
        frontend_.page_changed(*this);
    } else {
        Result result{};
        {
            std::lock_guard lock(page_mutex_);
            result = operation();
        }
        frontend_.page_changed(*this);
        return result;
    }
}

void Runtime::set_screen_mode(double mode, Where where) {
    // The mode is rounded half to even, so 11.5 and 12.5 both select mode 12. Any other mode fails
    // without touching the page, and the step boundary is still reached.
    if (round_half_even(mode) == 12)
        with_page([&] { screen_.set_mode_12(); });
    else
        fail(error::illegal_function_call, where);
    boundary();
}

void Runtime::set_palette_entry(Where) {
    with_page([&] { screen_.reset_palette(); });
    boundary();
}

void Runtime::set_palette_entry(double attribute, double value, Where where) {
    if (int failure = with_page([&] { return screen_.set_palette_entry(attribute, value); }))
        fail(failure, where);
    boundary();
}

// The foreground and the cursor are the planner thread's own: no presenter reads them.
void Runtime::set_color(double attribute, Where where) {
    // No `page_changed` follows, since neither the foreground nor the cursor is part of the page a
    // presenter copies.
    if (int failure = screen_.set_color(attribute)) fail(failure, where);
    boundary();
}

void Runtime::clear_screen(Where) {
    with_page([&] { screen_.clear(); });
    boundary();
}

void Runtime::locate_cursor(double row, double column, Where where) {
    if (int failure = screen_.locate(row, column)) fail(failure, where);
    boundary();
}

void Runtime::print_make_fit(std::string_view item, Where) {
    with_page([&] { screen_.print_make_fit(item); });
    boundary();
}

void Runtime::print_string(std::string_view text, Where) {
    with_page([&] { screen_.print_text(text); });
    boundary();
}

void Runtime::print_line_end(Where) {
    with_page([&] { screen_.print_line_end(); });
    boundary();
}

void Runtime::draw_line(double x1, double y1, double x2, double y2, std::optional<double> attribute,
                        Shape shape, Where where) {
    if (int failure = with_page([&] { return screen_.draw_line(x1, y1, x2, y2, attribute, shape); }))
        fail(failure, where);
    boundary();
}

void Runtime::draw_string(std::string_view commands, Where where) {
    if (int failure = with_page([&] { return screen_.draw_string(commands); })) fail(failure, where);
    boundary();
}

void Runtime::graphics_get(double x1, double y1, double x2, double y2, ImageBuffer& buffer, Where where) {
    // Reading the page needs no lock: only this thread writes it.
    if (int failure = screen_.get_image(x1, y1, x2, y2, buffer)) fail(failure, where);
    boundary();
}

void Runtime::graphics_put(double x, double y, const ImageBuffer& buffer, Where where) {
    if (int failure = with_page([&] { return screen_.put_image(x, y, buffer); })) fail(failure, where);
    boundary();
}

void Runtime::copy_page(PageImage& out) const {
    // Both overloads copy under the page lock, so a copy never catches a `with_page` operation
    // half done.
    std::lock_guard lock(page_mutex_);
    out = screen_.page();
}

PageImage Runtime::copy_page() const {
    std::lock_guard lock(page_mutex_);
    return screen_.page();
}

}  // namespace platform
