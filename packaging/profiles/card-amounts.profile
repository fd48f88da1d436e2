about credit card: purchase date, merchant, amount of the purchase, amount charged, kind, details
heading תאריך העסקה
heading שם בית העסק
heading סכום העסקה
heading סכום החיוב
date-column תאריך העסקה
description-column שם בית העסק
amount-column סכום העסקה
charge-column סכום החיוב
expenses-positive
