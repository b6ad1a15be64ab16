/*
 * Sets both buttons in one row below the text's height.
 */
#include "app/framework/QuestionBox.h"

void QuestionBox::placeButtons(int textHeight) {
    MoveWindow(item(IDOK), 5, textHeight + 35, 100, 20, TRUE);
    MoveWindow(item(IDCANCEL), 190, textHeight + 35, 100, 20, TRUE);
}
