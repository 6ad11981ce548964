#pragma once

// The immediate-mode GUI's internal calls: the scripts' GUI events over the per-display GUI states, styles
// and their states (fields, measuring, drawing), contents, labels and the GUI utilities.
void RegisterIMGUIBindings();
