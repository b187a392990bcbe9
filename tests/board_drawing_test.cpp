// Tiles, grid lines and the small-picture fallback, drawn off-screen.
#include <gtest/gtest.h>

#include "board_drawing.h"
#include "offscreen.h"

namespace {

class board_drawing : public ::testing::Test {
protected:
   void SetUp() override
   {
      start_offscreen_library();
      frame = al_create_bitmap(board_width, board_height);
      al_set_target_bitmap(frame);
      clear_frame();
   }
   void TearDown() override { al_destroy_bitmap(frame); }
   ALLEGRO_BITMAP *frame;
};

bool is_white(rgb p) { return p.r == 255 && p.g == 255 && p.b == 255; }

TEST_F(board_drawing, angle_is_1_57_radians_per_quarter_turn)
{
   EXPECT_EQ(tile_angle(0), 0.0f);
   EXPECT_EQ(tile_angle(1), 1.57f);
   EXPECT_EQ(tile_angle(2), 3.14f);
   EXPECT_EQ(tile_angle(3), 4.71f);
}

struct corner_case {
   signed char t;
   int corner_x, corner_y;  // within the tile, where its source corner shows
};

TEST_F(board_drawing, tile_turns_clockwise_about_its_centre_in_place)
{
   ALLEGRO_BITMAP *picture = make_place_picture();
   const corner_case cases[] = {
      { 0, 0, 0 }, { 1, 99, 0 }, { 2, 99, 99 }, { 3, 0, 99 },
   };
   const int left = 300, top = 200;
   for (const corner_case &c : cases) {
      clear_frame();
      draw_tile(picture, left, top, c.t);
      int x, y;
      place_of(pixel_at(frame, left + c.corner_x, top + c.corner_y), x, y);
      EXPECT_NEAR(x, left, 1) << "t = " << int(c.t);
      EXPECT_NEAR(y, top, 1) << "t = " << int(c.t);
      // The tile stays on its own square: its centre is the source centre.
      place_of(pixel_at(frame, left + 50, top + 50), x, y);
      EXPECT_NEAR(x, left + 50, 1);
      EXPECT_NEAR(y, top + 50, 1);
      // Nothing of it spills onto the neighbours.
      EXPECT_TRUE(same_colour(pixel_at(frame, left - 1, top + 50),
                              background_rgb()))
         << "t = " << int(c.t);
   }
   al_destroy_bitmap(picture);
}

TEST_F(board_drawing, upright_board_shows_the_picture_unchanged)
{
   ALLEGRO_BITMAP *picture = make_place_picture(1000, 700);
   for (int y = 0; y < board_height; y += 100)
      for (int x = 0; x < board_width; x += 100)
         draw_tile(picture, x, y, 0);
   for (int y = 0; y < board_height; y += 7)
      for (int x = 0; x < board_width; x += 7) {
         int px, py;
         place_of(pixel_at(frame, x, y), px, py);
         ASSERT_EQ(px, x);
         ASSERT_EQ(py, y);
      }
   al_destroy_bitmap(picture);
}

TEST_F(board_drawing, grid_lines_are_twelve_one_pixel_white_bands_inside)
{
   draw_grid_lines();
   const white_lines lines = frame_white_lines(frame);
   EXPECT_EQ(grid_line_faults(lines), "");
   // Nothing else is white: five rows and seven columns crossing at 35
   // pixels.
   EXPECT_EQ(lines.pixels, 5 * board_width + 7 * board_height - 35);
   // Nothing at the window's edges but where the lines end.
   EXPECT_FALSE(is_white(pixel_at(frame, 0, 0)));
   EXPECT_FALSE(is_white(pixel_at(frame, 799, 599)));
}

TEST_F(board_drawing, picture_smaller_than_the_board_leaves_grey_not_garbage)
{
   ALLEGRO_BITMAP *picture = fit_picture_to_board(make_place_picture(450, 330));
   ASSERT_EQ(al_get_bitmap_width(picture), board_width);
   ASSERT_EQ(al_get_bitmap_height(picture), board_height);
   al_set_target_bitmap(frame);
   for (int y = 0; y < board_height; y += 100)
      for (int x = 0; x < board_width; x += 100)
         draw_tile(picture, x, y, 0);
   int px, py;
   place_of(pixel_at(frame, 410, 310), px, py);
   EXPECT_EQ(px, 410);
   EXPECT_EQ(py, 310);
   for (int y = 0; y < board_height; y += 7)
      for (int x = 0; x < board_width; x += 7) {
         if (x < 450 && y < 330)
            continue;
         ASSERT_TRUE(same_colour(pixel_at(frame, x, y), background_rgb()))
            << "(" << x << ", " << y << ")";
      }

   // Turned upside down, the tile across the picture's corner shows the
   // picture's part at its bottom right and grey elsewhere.
   clear_frame();
   draw_tile(picture, 400, 300, 2);
   place_of(pixel_at(frame, 495, 395), px, py);
   EXPECT_NEAR(px, 404, 1);
   EXPECT_NEAR(py, 304, 1);
   EXPECT_TRUE(same_colour(pixel_at(frame, 405, 305), background_rgb()));
   al_destroy_bitmap(picture);
}

TEST_F(board_drawing, picture_of_full_size_is_kept_as_it_is)
{
   ALLEGRO_BITMAP *picture = make_place_picture(800, 600);
   EXPECT_EQ(fit_picture_to_board(picture), picture);
   al_destroy_bitmap(picture);
}

}  // namespace
