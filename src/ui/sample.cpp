#include "ui/sample.hpp"

namespace ui {

// The restaurant's menu of the day. It begins with an empty line and ends with
// a line break; each title line is a plain paragraph that a table follows.
const std::string_view kSampleDocument = R"md(
Today’s Menu
| Name            | Price | Notes                           |
| ---             | ---   | ---                             |
| Lamb shoulder   | $26   | slow-roasted with nonna’s herbs |
| Beetroot salad  | $12   | vegan                           |
| Pumpkin soup    | $9    | served with rye bread           |
| Pan-fried perch | $22   | lake catch, lemon butter        |

Seasonal Dishes
| Name               | Price | Notes          |
| ---                | ---   | ---            |
| Wild mushroom tart | $16   | foraged nearby |
| Asparagus gratin   | $15   | spring only    |
| Venison stew       | $24   | with juniper   |

Desserts
| Name              | Price | Notes                 |
| ---               | ---   | ---                   |
| Plum crumble      | $8    | the baker's favourite |
| Honey panna cotta | $7    | with lavender         |
| Chocolate torte   | $9    | gluten free           |

Every dish is made in-house by our chef, Marta, with vegetables from
the valley farms and fish landed at the harbour at dawn.

Famous guests who dined here:

* [x] Orla Finnegan
* [x] Tomasz Wierzba
* [ ] Priya Raman (booked for next Friday)

Bon appétit!
)md";

}  // namespace ui
