about credit card: purchase date, merchant, amount and its currency, amount charged in shekels, voucher
heading תאריך רכישה
heading שם בית עסק
heading סכום עסקה
heading מטבע מקור
heading סכום חיוב
heading מטבע לחיוב
date-column תאריך רכישה
description-column שם בית עסק
amount-column סכום עסקה
currency-column מטבע מקור
charge-column סכום חיוב
expenses-positive
