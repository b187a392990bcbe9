// Playing the game through the X server, in step with its frames.

#include "harness.h"

#include <stdexcept>

static const text_mask &credit()
{
   static const text_mask mask = credit_text();
   return mask;
}

void sync_frames(x_client &client, double timeout_s)
{
   // Input reaches the game in the order it was sent, so a frame that
   // shows the credit has seen everything sent before F1.
   client.key_down("F1");
   const bool shown = wait_until([&] {
      return text_presence(client.screenshot(), credit()) > 0.9;
   }, timeout_s);
   client.key_up("F1");
   if (!shown)
      throw std::runtime_error("the credit never showed while F1 was held");
   const bool gone = wait_until([&] {
      return text_presence(client.screenshot(), credit()) < 0.2;
   }, timeout_s);
   if (!gone)
      throw std::runtime_error("the credit stayed after F1 was let go");
}

board with_turn(board b, int row, int column)
{
   int &t = tile_at(b, row, column);
   t = (t + 1) % 4;
   return b;
}

void click_expecting(x_client &client, const board_reader &reader, int x,
                     int y, const board &expected, double timeout_s)
{
   client.move_pointer(x, y);
   client.button_down(1);
   const bool turned = wait_for_board(client, reader, expected, timeout_s);
   client.button_up(1);
   if (!turned)
      throw std::runtime_error(
         "a click at (" + std::to_string(x) + ", " + std::to_string(y) +
         ") did not give the board\n" + board_text(expected) + "but\n" +
         board_text(reader.read(client.screenshot())));
   sync_frames(client, timeout_s);
}
