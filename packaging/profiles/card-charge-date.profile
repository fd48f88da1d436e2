about credit card: purchase date, merchant, category, card digits, kind, amount charged, original amount, charge date
heading תאריך עסקה
heading שם בית העסק
heading סכום חיוב
heading מטבע חיוב
heading סכום עסקה מקורי
heading מטבע עסקה מקורי
heading תאריך חיוב
date-column תאריך עסקה
description-column שם בית העסק
amount-column סכום עסקה מקורי
currency-column מטבע עסקה מקורי
charge-column סכום חיוב
charge-date-column תאריך חיוב
expenses-positive
