#pragma once
// Which layer-depth flag a page opened over the lineup or tactics page raises: those pages
// are opened from the city, the strength page, the arena pages and the career road, and the
// page over them takes the depth of what lies beneath. Null: no flag is raised.
namespace depth {

// The player card a lineup tap opens.
bool* lineupPlayerCard();
// The card bag the lineup page opens.
bool* lineupCardBag();
// A tactic's upgrade from the tactics page.
bool* tacticUpgrade();

}  // namespace depth
