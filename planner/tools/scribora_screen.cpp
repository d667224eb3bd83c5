#include "planner/planner.h"

namespace planner {

// Stand-in until Scribora is built: back to the editor's prompts.
void Planner::scribora_screen() { go_to(Entry::redraw_prompts); }

}  // namespace planner
