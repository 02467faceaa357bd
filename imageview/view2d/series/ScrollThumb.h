#pragma once
// The arithmetic of the scrollbar's thumb in a bar of a given height.

// Height of the thumb for count positions: a share of the bar, at least 32 pixels and
// never taller than the bar; 0 (no thumb) for fewer than two positions.
int ThumbHeight(int barHeight, int count);
// Top of the thumb at a position.
int ThumbTop(int barHeight, int count, int position);
// The position nearest to a thumb dragged to top; -1 when the thumb cannot move
// (it fills the bar, or there are fewer than two positions).
int ThumbPosition(int barHeight, int count, int top);
