/*
 * Shows the numbered help pages one at a time and lets the arrow keys move between them. Each pass
 * of the loop clears the screen and redraws the page from the help data, then reads keys until
 * help_move gives one a meaning. The up arrow on page 1 returns to the title screen, and S on the
 * first or last page starts the editor. Both leave by go_to, so the loop itself never ends.
 */
#include <string>

#include "planner/data/help_data.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

// What a key does on a help page.
enum class HelpMove { none, previous, next, start_editor };

HelpMove help_move(int page, const std::string& key, const std::string& up, const std::string& down) {
    if (key == up) return HelpMove::previous;
    // Down on the last page has no meaning, so the key is read again instead of running past
    // help_page_count; S and s count only on page 1 and the last page.
    if (key == down) return page < data::help_page_count ? HelpMove::next : HelpMove::none;
    if ((key == "S" || key == "s") && (page == 1 || page == data::help_page_count)) {
        return HelpMove::start_editor;
    }
    return HelpMove::none;
}

}  // namespace

void Planner::help_pages() {
    // A zero character followed by a scan letter, H for up and P for down, as arrow_keys builds
    // them.
    const std::string up = rt.concat_strings(rt.chr_string(0), "H");
    const std::string down = rt.concat_strings(rt.chr_string(0), "P");
    int page = 1;
    for (;;) {
        // Every page is drawn in full each time it is shown.
        rt.clear_screen();
        if (page <= 2) {
            for (const data::PaletteColour& colour : data::help_palette) {
                rt.set_palette_entry(colour.attribute, colour.value);
            }
        }
        rt.set_color(data::help_marker_attribute);
        const std::string marker =
            "page " + std::to_string(page) + " of " + std::to_string(data::help_page_count);
        print_at(rt, 1, 68, {marker});
        for (const data::HelpText& text : data::help_body(page)) {
            rt.set_color(text.attribute);
            print_at(rt, text.row, text.column, {text.text});
        }
        for (const data::HelpText& text : data::help_footer(page)) {
            rt.set_color(text.attribute);
            print_at(rt, text.row, text.column, {text.text});
        }

        // Keys without a meaning on this page are dropped and the page reads again.
        HelpMove move = HelpMove::none;
        while (move == HelpMove::none) {
            key_in = rt.read_key();
            move = help_move(page, key_in, up, down);
        }
        switch (move) {
            case HelpMove::previous:
                if (page == 1) go_to(Entry::title_screen);
                --page;
                break;
            case HelpMove::next:
                ++page;
                break;
            case HelpMove::start_editor:
                go_to(Entry::editor_start);
            case HelpMove::none:
                break;
        }
    }
}

}  // namespace planner
