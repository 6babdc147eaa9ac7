#pragma once

#include "renderoptions.h"

// Reads and checks the whole chart as the window's pass would (parse, every attribute, every
// box's checks) without drawing. Fails with the chart's own message.
void CheckChart(const RenderOptions& options);

// Draws the chart into options.Output. The file is replaced only once the whole output is
// ready; on any failure it is left as it was.
void RenderChart(const RenderOptions& options);
